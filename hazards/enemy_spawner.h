// Puts an enemy from its stock at a random height every second, and takes back the ones that
// have flown past x = -25.
#pragma once
#include <vector>

#include "hazards/fever_end_spawner.h"
#include "pickups/memory_pool.h"
#include "platform/object.h"
#include "platform/reflect.h"
#include "platform/scenes.h"

namespace game {

class EnemySpawner : public FeverEndSpawner {
public:
    sky::ObjectRef EnemyLocation;  // kept for the scenes; nothing reads it
    bool SpawnOK = false;  // start permission; the pause system clears and sets it too
    bool SpawnOK2 = false;
    bool SpawnOK3 = false;
    bool EnemySpawnAble = false;  // fever-end permission
    float EnemySpawnDelay = 0;
    float EnemySpawnDelayFever = 10;
    int EnemysMaxPool = 0;
    std::vector<sky::ObjectRef> Enemys;
    sky::TemplateRef Enemy1;

    static constexpr float kReload = 1;
    static constexpr float kFeverReload = 10;
    static constexpr float kPlaceX = -13;
    static constexpr float kTakeBackX = -25;

    void Start() override;
    void Update() override;
    void OnApplicationQuit() override;

    void SpawnEnemy();

    static void Reflect(sky::TypeBuilder<EnemySpawner>& t);

private:
    bool CorutineOK = false;  // kept for the scenes; nothing reads it
    MemoryPool Mpool;
};

}  // namespace game

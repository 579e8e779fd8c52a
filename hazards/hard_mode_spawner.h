// Hard-stage enemies on a clock of the spawner's own, in five phases that grow faster and end
// with deadly enemies.
#pragma once
#include "hazards/fever_end_spawner.h"
#include "hazards/runtime_copies.h"
#include "platform/object.h"
#include "platform/reflect.h"
#include "platform/scenes.h"

namespace game {

class GameManeger;

class HardModeSpawner : public FeverEndSpawner {
public:
    sky::Ref<game::GameManeger> GameManeger;  // not read
    bool SpawnOK = false;
    bool SpawnOK2 = false;
    bool SpawnOK3 = false;
    bool EnemySpawnAble = false;
    float EnemySpawnDelay = 1;
    float EnemySpawnDelayFever = 10;
    float ChangeTime = 0;  // the phase clock
    sky::TemplateRef Enemy1;
    sky::TemplateRef Enemy2;
    sky::TemplateRef DeathEnemy;

    static constexpr float kFeverReload = 10;

    void Start() override;
    void Update() override;

    void SpawnEnemy1();
    void SpawnEnemy2();
    void SpawnEnemy3();
    void SpawnEnemy4();
    void SpawnEnemy5();

    static void Reflect(sky::TypeBuilder<HardModeSpawner>& t);

private:
    void Place(const sky::TemplateRef& t, float x, float reload);
    void SetPhase(bool a, bool b, bool c, bool d, bool e);

    float lastNumber = 0;  // kept for the scenes; the schedule does not use it
    bool A = false, B = false, C = false, D = false, E = false;
    RuntimeCopies copies_;  // not a field: the scene never sets it
};

}  // namespace game

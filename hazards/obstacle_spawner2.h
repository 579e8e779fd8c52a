// Drops a meteor every second from one of three places at the top right of the view.
#pragma once
#include "hazards/fever_end_spawner.h"
#include "hazards/runtime_copies.h"
#include "platform/object.h"
#include "platform/reflect.h"
#include "platform/scenes.h"

namespace game {

class ObstacleSpawner2 : public FeverEndSpawner {
public:
    sky::TemplateRef ChickenMetror;
    // Start permission and fever-end permission at once; the pause system clears and sets it too.
    bool ObstacleSpawnAble = false;
    bool ObstacleSpawnAble2 = false;  // enables the countdown test
    bool ObstacleSpawnOK = false;     // master switch
    float SpawnDelayFever = 5;
    float SpawnDelayFeverTime = 0;  // kept for the scenes; nothing reads it
    float SpawnDelay = 1;

    static constexpr float kReload = 1;
    static constexpr float kFeverReload = 5;

    void Start() override;
    void Update() override;

    void SpawnMetror();
    void SpawnMetror2();
    void SpawnMetror3();
    void SpawnMetror4();

    static void Reflect(sky::TypeBuilder<ObstacleSpawner2>& t);

private:
    void Drop(sky::Vec3 at);

    int SpawnNumber = 0;
    RuntimeCopies copies_;  // not a field: the scene never sets it
};

}  // namespace game

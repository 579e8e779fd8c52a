// Hard-stage obstacles: after a minute on its own clock, one of eight kinds every 2.5 seconds.
#pragma once
#include "hazards/fever_end_spawner.h"
#include "hazards/obstacle_kinds.h"
#include "platform/reflect.h"

namespace game {

class HardModeSpawner2 : public FeverEndSpawner, public ObstacleKinds {
public:
    bool SpawnOK = false;
    bool SpawnOK2 = false;  // enables the countdown test
    bool ObstacleSpawnAble = false;
    float SpawnDelayFever = 5;
    float SpawnDelayFeverTime = 0;  // kept for the scenes; nothing reads it
    float StartTime = 0;

    static constexpr float kReload = 2.5f;
    static constexpr float kFeverReload = 5;
    static constexpr float kStartWait = 60;

    HardModeSpawner2() : ObstacleKinds(kReload) {}

    void Start() override;
    void Update() override;

    static void Reflect(sky::TypeBuilder<HardModeSpawner2>& t);

private:
    int SpawnNumber = 0;
};

}  // namespace game

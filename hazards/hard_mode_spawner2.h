// Hard-stage obstacles: after a minute on its own clock, one of eight kinds every 2.5 seconds.
#pragma once
#include "hazards/fever_end_spawner.h"
#include "hazards/obstacle_kinds.h"
#include "platform/reflect.h"

namespace game {

class HardModeSpawner2 : public ObstacleSpawnerBase, public ObstacleKinds {
public:
    float StartTime = 0;

    static constexpr float kReload = 2.5f;
    static constexpr float kStartWait = 60;

    HardModeSpawner2() : ObstacleKinds(kReload) {}

    void Update() override;

    static void Reflect(sky::TypeBuilder<HardModeSpawner2>& t);
};

}  // namespace game

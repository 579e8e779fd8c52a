// Drops a meteor every second from one of three places at the top right of the view.
#pragma once
#include "hazards/fever_end_spawner.h"
#include "platform/reflect.h"

namespace game {

// ObstacleSpawnAble, its permission, is also cleared and set by the pause system.
class ObstacleSpawner2 : public MeteorSpawnerBase {
public:
    static constexpr float kReload = 1;

    void Update() override;

    void SpawnMetror();
    void SpawnMetror2();
    void SpawnMetror3();
    void SpawnMetror4();

    static void Reflect(sky::TypeBuilder<ObstacleSpawner2>& t);

private:
    int SpawnNumber = 0;
};

}  // namespace game

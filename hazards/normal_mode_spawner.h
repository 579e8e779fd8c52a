// One meteor a second after it starts, then one every 15.5 seconds, while the chicken lives.
// It does not wait for the countdown.
#pragma once
#include "hazards/fever_end_spawner.h"
#include "platform/reflect.h"

namespace game {

// Of the fields it shares with the meteor spawners it reads only Player, ObstacleSpawnAble and
// SpawnDelay; the countdown, the switches and the fever-end fields are kept for the scenes.
class NormalModeSpawner : public MeteorSpawnerBase {
public:
    static constexpr float kReload = 15.5f;
    static constexpr sky::Vec3 kPlace{-12, 5, 1};

    void Update() override;

    void SpawnMetror();

    static void Reflect(sky::TypeBuilder<NormalModeSpawner>& t);

private:
    bool A = false, B = false, C = false, D = false;  // kept for the scenes; nothing reads them
};

}  // namespace game

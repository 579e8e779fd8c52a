/*
 * Counts down a delay and drops a meteor at one fixed place, reloading the delay with each drop.
 */
#include "hazards/normal_mode_spawner.h"

#include "platform/time.h"
#include "player/player.h"
#include "run/countdown.h"

namespace game {

void NormalModeSpawner::Reflect(sky::TypeBuilder<NormalModeSpawner>& t) {
    SKY_FIELDS(t, Player, Countdown, ChickenMetror);
    ReflectSwitches(t);
    SKY_FIELDS(t, A, B, C, D);
    ReflectTimers(t);
    SKY_OPS(t, SpawnMetror);
}

void NormalModeSpawner::Update() {
    SpawnDelay -= sky::Time::deltaTime();
    ObstacleSpawnAble = true;
    auto* p = Player.get();
    // Only a player with no life left stops the drops; with no player set, they go on.
    if (p && p->life <= 0) {
        ObstacleSpawnAble = false;
    } else if (SpawnDelay <= 0) {
        SpawnMetror();
    }
}

void NormalModeSpawner::SpawnMetror() { Drop(ChickenMetror, kPlace, kReload); }

}  // namespace game

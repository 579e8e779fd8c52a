/*
 * Runs a single delay and drops a meteor at one fixed place whenever it expires, unless the
 * player's life is used up.
 */
#include "hazards/normal_mode_spawner.h"

#include "platform/time.h"
#include "player/player.h"
#include "run/countdown.h"

namespace game {

void NormalModeSpawner::Reflect(sky::TypeBuilder<NormalModeSpawner>& t) {
    using S = NormalModeSpawner;
    t.field("Player", &S::Player)
     .field("Countdown", &S::Countdown)
     .field("ChickenMetror", &S::ChickenMetror);
    ReflectSwitches(t);
    t.field("A", &S::A).field("B", &S::B).field("C", &S::C).field("D", &S::D);
    ReflectTimers(t);
    t.op("SpawnMetror", &S::SpawnMetror);
}

void NormalModeSpawner::Update() {
    SpawnDelay -= sky::Time::deltaTime();
    // The flag is worked out afresh each frame, so a value written from elsewhere does not last.
    ObstacleSpawnAble = true;
    auto* p = Player.get();
    // A missing Player falls through to the delay test, so meteors still drop.
    if (p && p->life <= 0) {
        ObstacleSpawnAble = false;
    } else if (SpawnDelay <= 0) {
        SpawnMetror();
    }
}

void NormalModeSpawner::SpawnMetror() { Drop(ChickenMetror, kPlace, kReload); }

}  // namespace game

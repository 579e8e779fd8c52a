/*
 * Picks a drop place at random each frame and uses it only when the permissions hold and the delay
 * has run out. The four operations share one template and one reload time and differ only in their
 * entry of kDrops.
 */
#include "hazards/obstacle_spawner2.h"

#include "platform/random.h"
#include "platform/time.h"
#include "player/player.h"
#include "run/countdown.h"

namespace game {

void ObstacleSpawner2::Reflect(sky::TypeBuilder<ObstacleSpawner2>& t) {
    SKY_FIELDS(t, Player, Countdown, ChickenMetror);
    ReflectSwitches(t);
    ReflectTimers(t);
    SKY_FIELDS(t, SpawnNumber);
    SKY_OPS(t, SpawnMetror, SpawnMetror2, SpawnMetror3, SpawnMetror4);
}

void ObstacleSpawner2::Update() {
    // Runs down even while ObstacleSpawnOK is off, so the first permitted frame may drop a meteor
    // straight away.
    SpawnDelay -= sky::Time::deltaTime();
    SpawnNumber = sky::Random::Range(1, 4);
    if (ObstacleSpawnOK) {
        // Comes before the permission test, so a change made to the flag here counts in the same
        // frame.
        if (ObstacleSpawnAble2) CountdownTest(ObstacleSpawnAble);
        if (ObstacleSpawnAble && SpawnDelay <= 0) {
            if (SpawnNumber == 1) SpawnMetror();
            if (SpawnNumber == 2) SpawnMetror2();
            if (SpawnNumber == 3) SpawnMetror3();
            if (SpawnNumber == 4) SpawnMetror4();
        }
    }
    PauseAroundFeverEnd();
}

void ObstacleSpawner2::SpawnMetror() { Drop(ChickenMetror, kDrops[0], kReload); }
void ObstacleSpawner2::SpawnMetror2() { Drop(ChickenMetror, kDrops[1], kReload); }
void ObstacleSpawner2::SpawnMetror3() { Drop(ChickenMetror, kDrops[2], kReload); }
void ObstacleSpawner2::SpawnMetror4() { Drop(ChickenMetror, kDrops[3], kReload); }

}  // namespace game

#include "hazards/hard_mode_spawner2.h"

#include "platform/random.h"
#include "platform/time.h"
#include "player/player.h"
#include "run/countdown.h"

namespace game {

void HardModeSpawner2::Reflect(sky::TypeBuilder<HardModeSpawner2>& t) {
    ReflectPermissions(t);
    ReflectTemplates(t);
    SKY_FIELDS(t, SpawnDelay, StartTime);
    ReflectOperations(t);
}

void HardModeSpawner2::Update() {
    TestCountdown();
    const float dt = sky::Time::deltaTime();
    StartTime += dt;
    SpawnDelay -= dt;
    SpawnNumber = sky::Random::Range(1, 10);
    // A 9 places nothing; the delay stays run out and the next frame draws again.
    if (SpawnOK && ObstacleSpawnAble && SpawnDelay <= 0 && StartTime >= kStartWait) SpawnDrawn(SpawnNumber);
    PauseAroundFeverEnd();
}

}  // namespace game

#include "hazards/new_hard_mode_spawner2.h"

#include "platform/random.h"
#include "platform/time.h"
#include "player/player.h"
#include "run/countdown.h"
#include "run/game_maneger.h"
#include "run/play_rules.h"

namespace game {

void NewHardModeSpawner2::Reflect(sky::TypeBuilder<NewHardModeSpawner2>& t) {
    SKY_FIELDS(t, Player, Countdown, GameManeger, GameStart, SpawnOK, SpawnOK2, SpawnNumber);
    ReflectTemplates(t);
    SKY_FIELDS(t, SpawnDelay, StartTime);
    ReflectOperations(t);
}

void NewHardModeSpawner2::Update() {
    SpawnDelay -= sky::Time::deltaTime();
    // Draws 1 to 7: the eighth kind is placed only through its operation.
    SpawnNumber = sky::Random::Range(1, 8);
    auto* p = Player.get();
    if (SpawnOK2) play_rules::CountdownTest(SpawnOK, GameStart, Countdown.get(), p && p->life > 0);
    auto* gm = GameManeger.get();
    if (gm && gm->HardModeTime >= 40 && SpawnOK2 && SpawnOK && SpawnDelay <= 0) SpawnDrawn(SpawnNumber);
    // A lost run stops this spawner for good: the latch is already set.
    if (p && p->life <= 0) SpawnOK = false;
}

}  // namespace game

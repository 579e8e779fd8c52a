/*
 * Drops meteors at fixed places, with the manager's clock choosing ordinary or deadly ones. Update
 * refreshes the gate and flags before it drops, and the drawn number selects the place.
 */
#include "hazards/new_hard_mode_spawner3.h"

#include "platform/random.h"
#include "platform/time.h"
#include "player/player.h"
#include "run/countdown.h"
#include "run/game_maneger.h"
#include "run/play_rules.h"

namespace game {

void NewHardModeSpawner3::Reflect(sky::TypeBuilder<NewHardModeSpawner3>& t) {
    SKY_FIELDS(t,
        Player, GameManeger, Countdown, ChickenMetror, DeathMetror, GameStart, SpawnOK, SpawnOK2, A, B,
        SpawnNumber, SpawnDelay);
    SKY_OPS(t, SpawnMetror, SpawnMetror2, SpawnMetror3, SpawnMetror4);
}

void NewHardModeSpawner3::Update() {
    SpawnDelay -= sky::Time::deltaTime();
    // The upper bound is exclusive: 1 to 3 are drawn, and the fourth place is left to its
    // operation.
    SpawnNumber = sky::Random::Range(1, 4);
    auto* p = Player.get();
    if (SpawnOK2) play_rules::CountdownTest(SpawnOK, GameStart, Countdown.get(), p && p->life > 0);
    if (auto* gm = GameManeger.get()) {
        if (gm->HardModeTime >= 100) { A = true; B = false; }
        if (gm->HardModeTime >= 160) { A = false; B = true; }
    }
    if (SpawnOK && SpawnDelay <= 0) {
        if (SpawnNumber == 1) SpawnMetror();
        if (SpawnNumber == 2) SpawnMetror2();
        if (SpawnNumber == 3) SpawnMetror3();
        if (SpawnNumber == 4) SpawnMetror4();
    }
    // Comes after the drop check, so the frame that first sees the lost life can still place a
    // meteor.
    if (p && p->life <= 0) SpawnOK = false;
}

// Before 100 s of Hard-mode time neither flag is set: the pattern still reloads the delay, so the
// spawner ticks every 3 s without dropping anything.
void NewHardModeSpawner3::Drop(sky::Vec3 at) {
    if (A && ChickenMetror) copies_.Make(ChickenMetror, at);
    if (B && DeathMetror) copies_.Make(DeathMetror, at);
    // This ticking can delay the first meteor: a reload at 98.5 s puts the next drop at about
    // 101.5 s.
    SpawnDelay = kReload;
}

void NewHardModeSpawner3::SpawnMetror() { Drop({-12, 9, 1}); }
void NewHardModeSpawner3::SpawnMetror2() { Drop({-13, 6, 1}); }
void NewHardModeSpawner3::SpawnMetror3() { Drop({-13, 3, 1}); }
void NewHardModeSpawner3::SpawnMetror4() { Drop({-15, 10, 1}); }

}  // namespace game

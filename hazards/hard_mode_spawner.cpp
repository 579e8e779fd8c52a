/*
 * Spawns enemies on a delay and moves through harder phases as its own clock runs. Update advances
 * both timers, runs the countdown test, spawns for the phase flag that is set, then picks the
 * phase and applies the fever-end pause. Phase and pause are settled after the spawn step, so they
 * take effect one frame later.
 */
#include "hazards/hard_mode_spawner.h"

#include "platform/random.h"
#include "platform/time.h"
#include "player/player.h"
#include "run/countdown.h"
#include "run/game_maneger.h"

namespace game {

void HardModeSpawner::Reflect(sky::TypeBuilder<HardModeSpawner>& t) {
    using S = HardModeSpawner;
    t.field("GameManeger", &S::GameManeger)
     .field("Countdown", &S::Countdown)
     .field("Player", &S::Player)
     .field("lastNumber", &S::lastNumber)
     .field("GameStart", &S::GameStart)
     .field("SpawnOK", &S::SpawnOK)
     .field("SpawnOK2", &S::SpawnOK2)
     .field("SpawnOK3", &S::SpawnOK3)
     .field("EnemySpawnAble", &S::EnemySpawnAble)
     .field("EnemySpawnDelay", &S::EnemySpawnDelay)
     .field("EnemySpawnDelayFever", &S::EnemySpawnDelayFever)
     .field("FeverEnd", &S::FeverEnd)
     .field("A", &S::A).field("B", &S::B).field("C", &S::C).field("D", &S::D).field("E", &S::E)
     .field("ChangeTime", &S::ChangeTime)
     .field("Enemy1", &S::Enemy1)
     .field("Enemy2", &S::Enemy2)
     .field("DeathEnemy", &S::DeathEnemy)
     .op("SpawnEnemy1", &S::SpawnEnemy1)
     .op("SpawnEnemy2", &S::SpawnEnemy2)
     .op("SpawnEnemy3", &S::SpawnEnemy3)
     .op("SpawnEnemy4", &S::SpawnEnemy4)
     .op("SpawnEnemy5", &S::SpawnEnemy5);
}

void HardModeSpawner::Start() {
    GameStart = false;
    FeverEnd = false;
}

// Writes all five flags together, so choosing a phase also clears the one before it.
void HardModeSpawner::SetPhase(bool a, bool b, bool c, bool d, bool e) {
    A = a;
    B = b;
    C = c;
    D = d;
    E = e;
}

void HardModeSpawner::Update() {
    const float dt = sky::Time::deltaTime();
    // Neither clock waits for the permissions below, so the phases also advance during the
    // countdown and a fever-end pause.
    EnemySpawnDelay -= dt;
    ChangeTime += dt;
    CountdownTest(SpawnOK);
    if (SpawnOK3 && SpawnOK2 && SpawnOK && EnemySpawnAble && EnemySpawnDelay <= 0) {
        if (A) SpawnEnemy1();
        if (B) SpawnEnemy2();
        if (C) SpawnEnemy3();
        if (D) SpawnEnemy4();
        if (E) SpawnEnemy5();
    }
    // From 15 s to 30 s nothing matches, so the first phase runs on until 30 s.
    if (ChangeTime < 15) SetPhase(true, false, false, false, false);
    // The tests overlap and the last match wins, so they must stay in rising order: at 70 s the
    // 30, 45 and 60 tests all pass and D is left set.
    if (ChangeTime >= 30) SetPhase(false, true, false, false, false);
    if (ChangeTime >= 45) SetPhase(false, false, true, false, false);
    if (ChangeTime >= 60) SetPhase(false, false, false, true, false);
    if (ChangeTime >= 150) SetPhase(false, false, false, false, true);
    FeverEndPause(EnemySpawnAble, EnemySpawnDelayFever, kFeverReload);
}

void HardModeSpawner::Place(const sky::TemplateRef& t, float x, float reload) {
    float y = sky::Random::Range(-1.f, 11.f);
    if (t) copies_.Make(t, {x, y, 2});
    // Replaces the delay instead of adding to it, so any overrun is dropped: with a reload of
    // 1.75, a delay of -0.02 becomes 1.75, not 1.73.
    EnemySpawnDelay = reload;
}

// The first two phases differ only in the reload, 1.75 s against 1.5 s.
void HardModeSpawner::SpawnEnemy1() { Place(Enemy1, -13, 1.75f); }
void HardModeSpawner::SpawnEnemy2() { Place(Enemy1, -13, 1.5f); }
void HardModeSpawner::SpawnEnemy3() { Place(Enemy2, -15, 1.5f); }
void HardModeSpawner::SpawnEnemy4() { Place(Enemy2, -15, 1); }
void HardModeSpawner::SpawnEnemy5() { Place(DeathEnemy, -15, 1); }

}  // namespace game

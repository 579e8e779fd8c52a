/*
 * Places enemies at a random height, timed by the game manager's clock and a delay of its own.
 * Without a manager the time reads as 0 and nothing is placed.
 */
#include "hazards/new_hard_mode_spawner.h"

#include "platform/random.h"
#include "platform/time.h"
#include "run/countdown.h"
#include "run/game_maneger.h"
#include "run/play_rules.h"

namespace game {

void NewHardModeSpawner::Reflect(sky::TypeBuilder<NewHardModeSpawner>& t) {
    SKY_FIELDS(t,
        Countdown, GameManeger, Enemy1, Enemy2, DeathEnemy, SpawnOK, SpawnOK2, GameStart, A, B, C,
        EnemySpawnDelay);
    SKY_OPS(t, SpawnEnemy1, SpawnEnemy2, SpawnEnemy3);
}

void NewHardModeSpawner::Start() { GameStart = false; }

void NewHardModeSpawner::Update() {
    EnemySpawnDelay -= sky::Time::deltaTime();
    auto* gm = GameManeger.get();
    const float hardTime = gm ? gm->HardModeTime : 0.f;
    // Phase B is in force before the 10 s gate below opens; from 160 s both lines run and C wins.
    if (hardTime >= 7) { A = false; B = true; C = false; }
    if (hardTime >= 160) { A = false; B = false; C = true; }
    play_rules::CountdownTest(SpawnOK, GameStart, Countdown.get());
    if (gm && SpawnOK2 && SpawnOK && hardTime >= 10 && EnemySpawnDelay <= 0) {
        if (A) SpawnEnemy1();
        if (B) SpawnEnemy2();
        if (C) SpawnEnemy3();
    }
}

void NewHardModeSpawner::Place(const sky::TemplateRef& t, float x) {
    float y = sky::Random::Range(-3.f, 6.5f);
    if (t) copies_.Make(t, {x, y, 2});
    // The delay also runs down during the wait for 10 s, so the first enemy need not wait a
    // further 1.5 s.
    EnemySpawnDelay = kReload;
}

void NewHardModeSpawner::SpawnEnemy1() { Place(Enemy1, -13); }
void NewHardModeSpawner::SpawnEnemy2() { Place(Enemy1, -13); }
void NewHardModeSpawner::SpawnEnemy3() { Place(DeathEnemy, -15); }

}  // namespace game

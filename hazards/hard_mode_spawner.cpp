/*
 * Places enemies at the left side, at a random height, in five timed phases. Update counts the
 * delay and phase clock down and up, places an enemy when every switch is open, and then picks the
 * phase, so a placement uses the phase chosen on the frame before. Each SpawnEnemy operation goes
 * through Place, which also sets the wait until the next one.
 */
#include "hazards/hard_mode_spawner.h"

#include "platform/random.h"
#include "platform/time.h"
#include "player/player.h"
#include "run/countdown.h"
#include "run/game_maneger.h"

namespace game {

void HardModeSpawner::Reflect(sky::TypeBuilder<HardModeSpawner>& t) {
    SKY_FIELDS(t,
        GameManeger, Countdown, Player, lastNumber, GameStart, SpawnOK, SpawnOK2, SpawnOK3, EnemySpawnAble,
        EnemySpawnDelay, EnemySpawnDelayFever, FeverEnd, A, B, C, D, E, ChangeTime, Enemy1, Enemy2, DeathEnemy);
    SKY_OPS(t, SpawnEnemy1, SpawnEnemy2, SpawnEnemy3, SpawnEnemy4, SpawnEnemy5);
}

void HardModeSpawner::Start() {
    GameStart = false;
    FeverEnd = false;
}

void HardModeSpawner::SetPhase(bool a, bool b, bool c, bool d, bool e) {
    A = a;
    B = b;
    C = c;
    D = d;
    E = e;
}

void HardModeSpawner::Update() {
    const float dt = sky::Time::deltaTime();
    EnemySpawnDelay -= dt;
    // The phase clock and the delay run even while the switches are closed, so phases can pass
    // without any enemies.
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
    // Later lines override earlier ones: at 70 s this line and the next two all run, and the
    // fourth phase stands.
    if (ChangeTime >= 30) SetPhase(false, true, false, false, false);
    if (ChangeTime >= 45) SetPhase(false, false, true, false, false);
    if (ChangeTime >= 60) SetPhase(false, false, false, true, false);
    if (ChangeTime >= 150) SetPhase(false, false, false, false, true);
    FeverEndPause(EnemySpawnAble, EnemySpawnDelayFever, kFeverReload);
}

void HardModeSpawner::Place(const sky::TemplateRef& t, float x, float reload) {
    float y = sky::Random::Range(-1.f, 11.f);
    if (t) copies_.Make(t, {x, y, 2});
    // Reloads even when the template is empty, which keeps the pace.
    EnemySpawnDelay = reload;
}

void HardModeSpawner::SpawnEnemy1() { Place(Enemy1, -13, 1.75f); }
void HardModeSpawner::SpawnEnemy2() { Place(Enemy1, -13, 1.5f); }
void HardModeSpawner::SpawnEnemy3() { Place(Enemy2, -15, 1.5f); }
void HardModeSpawner::SpawnEnemy4() { Place(Enemy2, -15, 1); }
void HardModeSpawner::SpawnEnemy5() { Place(DeathEnemy, -15, 1); }

}  // namespace game

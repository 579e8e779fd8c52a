/*
 * Places pooled enemies at random heights on a timer, gated by three start flags and a fever-end
 * permission.
 */
#include "hazards/enemy_spawner.h"

#include "platform/random.h"
#include "platform/time.h"
#include "player/player.h"
#include "run/countdown.h"

namespace game {

void EnemySpawner::Reflect(sky::TypeBuilder<EnemySpawner>& t) {
    SKY_FIELDS(t,
        Countdown, Player, EnemyLocation, GameStart, SpawnOK, SpawnOK2, SpawnOK3, CorutineOK, EnemySpawnAble,
        EnemySpawnDelay, EnemySpawnDelayFever, FeverEnd, EnemysMaxPool, Enemys, Enemy1);
    SKY_OPS(t, SpawnEnemy);
}

void EnemySpawner::Start() {
    GameStart = false;
    FeverEnd = false;
    if (EnemysMaxPool > 0 && Enemy1) Mpool.Create(Enemy1, EnemysMaxPool);
    Enemys = EmptySlots(EnemysMaxPool);
}

void EnemySpawner::Update() {
    // Runs down even while spawning is barred, so the first permitted frame can spawn at once.
    EnemySpawnDelay -= sky::Time::deltaTime();
    CountdownTest(SpawnOK);
    if (SpawnOK3 && SpawnOK2 && SpawnOK && EnemySpawnAble && EnemySpawnDelay <= 0) SpawnEnemy();
    // Runs after the spawn test, so a permission changed here counts from the next frame.
    FeverEndPause(EnemySpawnAble, EnemySpawnDelayFever, kFeverReload);
}

void EnemySpawner::SpawnEnemy() {
    float y = sky::Random::Range(-3.f, 3.f);
    // Reloaded before the pool check, so an empty pool also waits a full second between tries.
    EnemySpawnDelay = kReload;
    if (EnemysMaxPool <= 0) return;
    PlaceInSlots(Mpool, Enemys, {kPlaceX, y, 2}, PassedX(kTakeBackX));
}

void EnemySpawner::OnApplicationQuit() { Mpool.Dispose(); }

}  // namespace game

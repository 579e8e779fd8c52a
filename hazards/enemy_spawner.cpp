/*
 * Counts down a delay each frame and, once it has run out and the permissions are all set, places
 * an enemy from a pool filled at Start. The Enemys slots track what has been placed.
 */
#include "hazards/enemy_spawner.h"

#include "platform/random.h"
#include "platform/time.h"
#include "player/player.h"
#include "run/countdown.h"

namespace game {

void EnemySpawner::Reflect(sky::TypeBuilder<EnemySpawner>& t) {
    using S = EnemySpawner;
    t.field("Countdown", &S::Countdown)
     .field("Player", &S::Player)
     .field("EnemyLocation", &S::EnemyLocation)
     .field("GameStart", &S::GameStart)
     .field("SpawnOK", &S::SpawnOK)
     .field("SpawnOK2", &S::SpawnOK2)
     .field("SpawnOK3", &S::SpawnOK3)
     .field("CorutineOK", &S::CorutineOK)
     .field("EnemySpawnAble", &S::EnemySpawnAble)
     .field("EnemySpawnDelay", &S::EnemySpawnDelay)
     .field("EnemySpawnDelayFever", &S::EnemySpawnDelayFever)
     .field("FeverEnd", &S::FeverEnd)
     .field("EnemysMaxPool", &S::EnemysMaxPool)
     .field("Enemys", &S::Enemys)
     .field("Enemy1", &S::Enemy1)
     .op("SpawnEnemy", &S::SpawnEnemy);
}

void EnemySpawner::Start() {
    GameStart = false;
    FeverEnd = false;
    if (EnemysMaxPool > 0 && Enemy1) Mpool.Create(Enemy1, EnemysMaxPool);
    Enemys = EmptySlots(EnemysMaxPool);
}

void EnemySpawner::Update() {
    // Runs on even while a permission is off, so an enemy can appear as soon as the last one is
    // granted.
    EnemySpawnDelay -= sky::Time::deltaTime();
    CountdownTest(SpawnOK);
    if (SpawnOK3 && SpawnOK2 && SpawnOK && EnemySpawnAble && EnemySpawnDelay <= 0) SpawnEnemy();
    FeverEndPause(EnemySpawnAble, EnemySpawnDelayFever, kFeverReload);
}

void EnemySpawner::SpawnEnemy() {
    float y = sky::Random::Range(-3.f, 3.f);
    // Set before the stock check, so an empty stock is tried once a second and not every frame.
    EnemySpawnDelay = kReload;
    if (EnemysMaxPool <= 0) return;
    PlaceInSlots(Mpool, Enemys, {kPlaceX, y, 2}, PassedX(kTakeBackX));
}

void EnemySpawner::OnApplicationQuit() { Mpool.Dispose(); }

}  // namespace game

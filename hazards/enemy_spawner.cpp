#include "hazards/enemy_spawner.h"

#include "hazards/hazard_rules.h"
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
    Enemys.assign(EnemysMaxPool > 0 ? static_cast<size_t>(EnemysMaxPool) : 0u, sky::ObjectRef());
}

void EnemySpawner::Update() {
    EnemySpawnDelay -= sky::Time::deltaTime();
    hazard_rules::CountdownTest(SpawnOK, GameStart, Countdown.get());
    if (SpawnOK3 && SpawnOK2 && SpawnOK && EnemySpawnAble && EnemySpawnDelay <= 0) SpawnEnemy();
    hazard_rules::FeverEndPause(EnemySpawnAble, FeverEnd, EnemySpawnDelayFever, kFeverReload, Player.get());
}

void EnemySpawner::SpawnEnemy() {
    float y = sky::Random::Range(-3.f, 3.f);
    EnemySpawnDelay = kReload;
    if (EnemysMaxPool <= 0) return;
    for (auto& slot : Enemys) {
        if (hazard_rules::Exists(slot)) continue;
        sky::ObjectRef copy = Mpool.NewObjects();
        if (auto* obj = copy.get()) {
            obj->setPosition({kPlaceX, y, 2});
            slot = copy;
        }
        break;
    }
    for (auto& slot : Enemys) {
        auto* obj = slot.get();
        if (obj && obj->position().x <= kTakeBackX) {
            Mpool.RemoveObjects(slot);
            slot.reset();
        }
    }
}

void EnemySpawner::OnApplicationQuit() { Mpool.Dispose(); }

}  // namespace game

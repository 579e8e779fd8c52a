#include "scenery/new_bg_spawner.h"

#include "platform/time.h"
#include "player/player.h"
#include "scenery/pool_spawn.h"

namespace game {

void NewBGSpawner::Start() {
    Mpool.Create(CityBG, CityBGMaxPool);
    CityBGArray = scenery_detail::EmptySlots(CityBGMaxPool);
}

void NewBGSpawner::Update() {
    const float dt = sky::Time::deltaTime();
    SpawnDelay -= dt;
    SpawnDelay2 -= dt;
    if (!BGSpawnAble) return;
    auto* p = Player.get();
    if (!p) return;
    if (!p->FeverAble && SpawnDelay <= 0) {
        SpawnDelay = kSpawnDelay;
        scenery_detail::SpawnIntoSlots(Mpool, CityBGArray, kSpawnPosition, kTakeBackX);
    }
    if (p->FeverAble && SpawnDelay2 <= 0) {
        SpawnDelay2 = kFeverSpawnDelay;
        scenery_detail::SpawnIntoSlots(Mpool, CityBGArray, kSpawnPosition, kTakeBackX);
    }
}

void NewBGSpawner::OnApplicationQuit() {
    Mpool.Dispose();
}

void NewBGSpawner::Reflect(sky::TypeBuilder<NewBGSpawner>& t) {
    t.field("Player", &NewBGSpawner::Player)
     .field("CityBG", &NewBGSpawner::CityBG)
     .field("CityBGArray", &NewBGSpawner::CityBGArray)
     .field("CityBGMaxPool", &NewBGSpawner::CityBGMaxPool)
     .field("BGSpawnAble", &NewBGSpawner::BGSpawnAble)
     .field("SpawnDelay", &NewBGSpawner::SpawnDelay)
     .field("SpawnDelay2", &NewBGSpawner::SpawnDelay2);
}

}  // namespace game

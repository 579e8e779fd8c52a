#include "scenery/new_bg_spawner.h"

#include "platform/render.h"
#include "platform/time.h"
#include "player/player.h"

namespace game {

void NewBGSpawner::Start() {
    Mpool.Create(CityBG, CityBGMaxPool);
    CityBGArray = EmptySlots(CityBGMaxPool);
}

void NewBGSpawner::Update() {
    const float dt = sky::Time::deltaTime();
    SpawnDelay -= dt;
    SpawnDelay2 -= dt;
    if (!BGSpawnAble) return;
    auto* p = Player.get();
    if (!p) return;
    // Both timers place the same panel into the same slots, and each runs down while the other
    // is in charge: entering or leaving a Fever phase, the other one is often long due and would
    // stand a second panel over the one just placed. A due spawn waits until there is room.
    if (!HasRoom()) return;
    if (!p->FeverAble && SpawnDelay <= 0) {
        SpawnDelay = kSpawnDelay;
        PlaceInSlots(Mpool, CityBGArray, kSpawnPosition, PassedX(kTakeBackX));
    }
    if (p->FeverAble && SpawnDelay2 <= 0) {
        SpawnDelay2 = kFeverSpawnDelay;
        PlaceInSlots(Mpool, CityBGArray, kSpawnPosition, PassedX(kTakeBackX));
    }
}

bool NewBGSpawner::HasRoom() const {
    for (const sky::ObjectRef& slot : CityBGArray) {
        const sky::GameObject* g = slot.get();
        if (!g || !g->activeInHierarchy()) continue;
        float width = 0;
        if (auto* r = g->Get<sky::SpriteRenderer>()) width = r->size.x * g->transform().localScale.x;
        if (kSpawnPosition.x - g->position().x < width) return false;
    }
    return true;
}

void NewBGSpawner::OnApplicationQuit() {
    Mpool.Dispose();
}

void NewBGSpawner::Reflect(sky::TypeBuilder<NewBGSpawner>& t) {
    SKY_FIELDS(t, Player, CityBG, CityBGArray, CityBGMaxPool, BGSpawnAble, SpawnDelay, SpawnDelay2);
}

}  // namespace game

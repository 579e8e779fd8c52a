/*
 * Runs two spawn timers and lets the Fever flag pick which one may place a panel. Each kind pairs
 * its own stock with its own slot list, both prepared in Start before the first Update draws on
 * them.
 */
#include "scenery/bg_spawner.h"

#include "platform/time.h"
#include "player/player.h"

namespace game {

void BGSpawner::Start() {
    Mpool.Create(BGImage1, BG1MaxPool);
    Mpool2.Create(BGImage2, BG2MaxPool);
    Mpool3.Create(BGImage3, BG3MaxPool);
    BG1Array = EmptySlots(BG1MaxPool);
    BG2Array = EmptySlots(BG2MaxPool);
    BG3Array = EmptySlots(BG3MaxPool);
}

void BGSpawner::Update() {
    const float dt = sky::Time::deltaTime();
    // Both timers run down even while spawning is off or the other phase rules, so an overdue kind
    // appears in the first frame that allows it.
    SpawnDelay -= dt;
    SpawnDelay2 -= dt;
    if (!BGSpawnAble) return;
    auto* p = Player.get();
    if (!p) return;
    if (!p->FeverAble && SpawnDelay <= 0) SpawnFirstKind();
    if (p->FeverAble && SpawnDelay2 <= 0) SpawnSecondKind();
}

void BGSpawner::SpawnFirstKind() {
    SpawnDelay = kSpawnDelay;
    PlaceInSlots(Mpool, BG1Array, kSpawnPosition, PassedX(kTakeBackX));
}

void BGSpawner::SpawnSecondKind() {
    SpawnDelay2 = kFeverSpawnDelay;
    PlaceInSlots(Mpool2, BG2Array, kSpawnPosition, PassedX(kTakeBackX));
}

void BGSpawner::OnApplicationQuit() {
    Mpool.Dispose();
    Mpool2.Dispose();
    Mpool3.Dispose();
}

void BGSpawner::Reflect(sky::TypeBuilder<BGSpawner>& t) {
    SKY_FIELDS(t,
        Player, BGImage1, BGImage2, BGImage3, BG1Array, BG2Array, BG3Array, BG1MaxPool, BG2MaxPool, BG3MaxPool,
        BGSpawnAble, BG1, BG2, BG3, SpawnDelay, SpawnDelay2);
}

}  // namespace game

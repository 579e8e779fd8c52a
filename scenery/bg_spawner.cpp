/*
 * Spawns background panels from ready-made stocks on two timers, chosen by the player's Fever
 * flag. Start creates the stocks and their slot arrays; a timer that is due is refilled, and its
 * stock and slots go to PlaceInSlots.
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
    // Both timers run in every frame, even while spawning is off or the other kind is in use. If
    // SpawnDelay2 stands at -4 when a Fever phase begins, its first panel comes at once.
    SpawnDelay -= dt;
    SpawnDelay2 -= dt;
    if (!BGSpawnAble) return;
    auto* p = Player.get();
    if (!p) return;
    if (!p->FeverAble && SpawnDelay <= 0) SpawnFirstKind();
    if (p->FeverAble && SpawnDelay2 <= 0) SpawnSecondKind();
}

void BGSpawner::SpawnFirstKind() {
    // Set to the full delay, not added to what is left, so a timer far below zero gives one panel
    // and then a 6 s wait, not a burst.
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
    t.field("Player", &BGSpawner::Player)
     .field("BGImage1", &BGSpawner::BGImage1)
     .field("BGImage2", &BGSpawner::BGImage2)
     .field("BGImage3", &BGSpawner::BGImage3)
     .field("BG1Array", &BGSpawner::BG1Array)
     .field("BG2Array", &BGSpawner::BG2Array)
     .field("BG3Array", &BGSpawner::BG3Array)
     .field("BG1MaxPool", &BGSpawner::BG1MaxPool)
     .field("BG2MaxPool", &BGSpawner::BG2MaxPool)
     .field("BG3MaxPool", &BGSpawner::BG3MaxPool)
     .field("BGSpawnAble", &BGSpawner::BGSpawnAble)
     .field("BG1", &BGSpawner::BG1)
     .field("BG2", &BGSpawner::BG2)
     .field("BG3", &BGSpawner::BG3)
     .field("SpawnDelay", &BGSpawner::SpawnDelay)
     .field("SpawnDelay2", &BGSpawner::SpawnDelay2);
}

}  // namespace game

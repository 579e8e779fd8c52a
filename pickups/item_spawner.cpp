#include "pickups/item_spawner.h"

#include <algorithm>

#include "platform/random.h"
#include "platform/time.h"
#include "player/player.h"
#include "run/countdown.h"
#include "run/game_maneger.h"
#include "run/object_names.h"
#include "run/play_rules.h"

namespace game {

namespace {
// New items wait just right of the view; they count as gone once they pass the left edge.
constexpr float kSpawnX = -13.f;
constexpr float kSpawnZ = 2.f;
constexpr float kTakeBackX = -27.f;
// Heights of score eggs and life items.
constexpr float kItemMinY = 1.f;
constexpr float kItemMaxY = 6.f;
// After this much Hard-mode time SP items keep to the upper part of the sky.
constexpr float kHighSPTime = 40.f;

// An item has left play once it scrolled past the left edge, or once it was switched off
// where it stood (taken by the chicken, or caught by an item-removal area). Taking back the
// switched-off ones too keeps the stock from running dry after a few pick-ups.
bool IsGone(const sky::GameObject& obj) { return obj.position().x <= kTakeBackX || !obj.activeSelf(); }
}  // namespace

void ItemSpawner::Reflect(sky::TypeBuilder<ItemSpawner>& t) {
    SKY_FIELDS(t,
        Player, Countdown, GameManeger, MinY, MaxY, HiddenStage, GameStart, ScoreItem1, ScoreItem2, LifeItem,
        SPItem, Score1Array, Score2Array, LifeArray, SPArray, Score1MaxPool, Score2MaxPool, LifeMaxPool,
        SPMaxPool, CanSpawnItem, CanSpawnItem2, Score1, Score2, Life, SP, ItemSpawnDelay, ItemSpawnDelay2,
        ItemSpawnDelay3, SpawnDelay, SpawnDelay2, SpawnDelay3);
}

void ItemSpawner::Start() {
    Mpool.Create(ScoreItem1, Score1MaxPool);
    Mpool2.Create(ScoreItem2, Score2MaxPool);
    Mpool3.Create(LifeItem, LifeMaxPool);
    Mpool4.Create(SPItem, SPMaxPool);
    Score1Array = EmptySlots(Score1MaxPool);
    Score2Array = EmptySlots(Score2MaxPool);
    LifeArray = EmptySlots(LifeMaxPool);
    SPArray = EmptySlots(SPMaxPool);
    Player = play_rules::FindOn<game::Player>(names::kPlayerCharacter);
    Countdown = play_rules::FindOn<game::Countdown>(names::kCountdownSystem);
}

void ItemSpawner::OnApplicationQuit() {
    Mpool.Dispose();
    Mpool2.Dispose();
    Mpool3.Dispose();
    Mpool4.Dispose();
}

void ItemSpawner::Update() {
    const float dt = sky::Time::deltaTime();
    ItemSpawnDelay -= dt;
    ItemSpawnDelay2 -= dt;
    ItemSpawnDelay3 -= dt;

    // The range is written as (top, bottom); the draw takes either order.
    game::GameManeger* run = GameManeger.get();
    if (HiddenStage || (run && run->HardModeTime < kHighSPTime)) {
        MinY = 6;
        MaxY = -1;
    }
    if (run && run->HardModeTime >= kHighSPTime) {
        MinY = 6;
        MaxY = 1;
    }

    play_rules::CountdownTest(CanSpawnItem, GameStart, Countdown.get());

    if (!CanSpawnItem2 || !CanSpawnItem) return;
    if (Score1 && ItemSpawnDelay <= 0) Score1Spawn();
    if (Score2 && ItemSpawnDelay <= 0) Score2Spawn();
    if (Life && ItemSpawnDelay2 <= 0) HPSpawn();
    if (SP && ItemSpawnDelay3 <= 0) SPSpawn();
}

void ItemSpawner::Spawn(MemoryPool& pool, std::vector<sky::ObjectRef>& slots, float y) {
    // The take-back comes after the placement, so the copy placed just now (at x = -13) is never
    // reused here.
    PlaceInSlots(pool, slots, {kSpawnX, y, kSpawnZ}, IsGone);
}

void ItemSpawner::Score1Spawn() {
    const float y = sky::Random::Range(kItemMinY, kItemMaxY);
    Spawn(Mpool, Score1Array, y);
    ItemSpawnDelay = SpawnDelay;
}

void ItemSpawner::Score2Spawn() {
    const float y = sky::Random::Range(kItemMinY, kItemMaxY);
    ItemSpawnDelay = SpawnDelay;
    Spawn(Mpool2, Score2Array, y);
    ItemSpawnDelay = SpawnDelay;
}

void ItemSpawner::HPSpawn() {
    const float y = sky::Random::Range(kItemMinY, kItemMaxY);
    Spawn(Mpool3, LifeArray, y);
    ItemSpawnDelay2 = SpawnDelay2;
}

void ItemSpawner::SPSpawn() {
    const float y = sky::Random::Range(std::min(MinY, MaxY), std::max(MinY, MaxY));
    Spawn(Mpool4, SPArray, y);
    ItemSpawnDelay3 = SpawnDelay3;
}

}  // namespace game

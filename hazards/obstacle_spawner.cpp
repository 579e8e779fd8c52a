/*
 * Stocks eight kinds of building at start-up and decides frame by frame when to put one out. Start
 * sizes a pool and a slot list per kind. Update runs two timers and, once both are through and
 * both permission flags hold, lets a random draw choose between the first two kinds; Reflect
 * registers an operation for each of the eight. They all end in Place, which restarts the delay
 * and works on that kind's pool and slots.
 */
#include "hazards/obstacle_spawner.h"

#include "platform/random.h"
#include "platform/time.h"
#include "player/player.h"
#include "run/countdown.h"

namespace game {

void ObstacleSpawner::Reflect(sky::TypeBuilder<ObstacleSpawner>& t) {
    ReflectPermissions(t);
    SKY_FIELDS(t,
        Buliding1, Buliding2, Buliding3, Buliding4, Buliding5, Buliding6, Buliding7, Buliding8, Bulid1, Bulid2,
        Bulid3, Bulid4, Bulid5, Bulid6, Bulid7, Bulid8, Buliding1MaxPool, Buliding2MaxPool, Buliding3MaxPool,
        Buliding4MaxPool, Buliding5MaxPool, Buliding6MaxPool, Buliding7MaxPool, Buliding8MaxPool, SpawnDelay,
        SpawnStartTime);
    SKY_OPS(t,
        SpawnObstacle1, SpawnObstacle2, SpawnObstacle3, SpawnObstacle4, SpawnObstacle5, SpawnObstacle6,
        SpawnObstacle7, SpawnObstacle8);
}

// The kind must be 0 to 7, since nothing checks it. The tables here, in MaxPool and in Template
// must keep one order: kind 2 means Buliding3, Buliding3MaxPool, Bulid3 and Mpool[2].
std::vector<sky::ObjectRef>& ObstacleSpawner::Slots(int kind) {
    std::vector<sky::ObjectRef>* all[] = {&Buliding1, &Buliding2, &Buliding3, &Buliding4,
                                          &Buliding5, &Buliding6, &Buliding7, &Buliding8};
    return *all[kind];
}

int ObstacleSpawner::MaxPool(int kind) const {
    const int all[] = {Buliding1MaxPool, Buliding2MaxPool, Buliding3MaxPool, Buliding4MaxPool,
                       Buliding5MaxPool, Buliding6MaxPool, Buliding7MaxPool, Buliding8MaxPool};
    return all[kind];
}

const sky::TemplateRef& ObstacleSpawner::Template(int kind) const {
    const sky::TemplateRef* all[] = {&Bulid1, &Bulid2, &Bulid3, &Bulid4, &Bulid5, &Bulid6, &Bulid7, &Bulid8};
    return *all[kind];
}

void ObstacleSpawner::Start() {
    ObstacleSpawnerBase::Start();
    for (int k = 0; k < 8; ++k) {
        int n = MaxPool(k);
        if (n > 0 && Template(k)) Mpool[k].Create(Template(k), n);
        Slots(k) = EmptySlots(n);
    }
}

void ObstacleSpawner::Update() {
    const float dt = sky::Time::deltaTime();
    // Both timers run even while the permission flags are off, so a late permission can be
    // followed by a building at once.
    SpawnStartTime += dt;
    TestCountdown();
    SpawnDelay -= dt;
    SpawnNumber = sky::Random::Range(1, 3);
    if (SpawnOK && ObstacleSpawnAble && SpawnDelay <= 0 && SpawnStartTime >= kStartWait) {
        if (SpawnNumber == 1) SpawnObstacle1();
        if (SpawnNumber == 2) SpawnObstacle2();
    }
    PauseAroundFeverEnd();
}

void ObstacleSpawner::Place(int kind) {
    // Set, not added to: with the default values SpawnDelay is near -50 when the first minute
    // ends, and adding 10 would leave it negative and place a building on every frame. It also
    // comes before the stock check, so a kind without stock still uses up its turn.
    SpawnDelay = kReload;
    if (MaxPool(kind) <= 0) return;
    PlaceInSlots(Mpool[kind], Slots(kind), kPlace, PassedX(kTakeBackX));
}

void ObstacleSpawner::SpawnObstacle1() { Place(0); }
void ObstacleSpawner::SpawnObstacle2() { Place(1); }
void ObstacleSpawner::SpawnObstacle3() { Place(2); }
void ObstacleSpawner::SpawnObstacle4() { Place(3); }
void ObstacleSpawner::SpawnObstacle5() { Place(4); }
void ObstacleSpawner::SpawnObstacle6() { Place(5); }
void ObstacleSpawner::SpawnObstacle7() { Place(6); }
void ObstacleSpawner::SpawnObstacle8() { Place(7); }

void ObstacleSpawner::OnApplicationQuit() {
    for (auto& pool : Mpool) pool.Dispose();
}

}  // namespace game

#include "hazards/obstacle_spawner2.h"

#include "platform/random.h"
#include "platform/time.h"
#include "player/player.h"
#include "run/countdown.h"

namespace game {

void ObstacleSpawner2::Reflect(sky::TypeBuilder<ObstacleSpawner2>& t) {
    using S = ObstacleSpawner2;
    t.field("Player", &S::Player)
     .field("Countdown", &S::Countdown)
     .field("ChickenMetror", &S::ChickenMetror)
     .field("GameStart", &S::GameStart)
     .field("ObstacleSpawnAble", &S::ObstacleSpawnAble)
     .field("ObstacleSpawnAble2", &S::ObstacleSpawnAble2)
     .field("ObstacleSpawnOK", &S::ObstacleSpawnOK)
     .field("SpawnDelayFever", &S::SpawnDelayFever)
     .field("SpawnDelayFeverTime", &S::SpawnDelayFeverTime)
     .field("FeverEnd", &S::FeverEnd)
     .field("SpawnDelay", &S::SpawnDelay)
     .field("SpawnNumber", &S::SpawnNumber)
     .op("SpawnMetror", &S::SpawnMetror)
     .op("SpawnMetror2", &S::SpawnMetror2)
     .op("SpawnMetror3", &S::SpawnMetror3)
     .op("SpawnMetror4", &S::SpawnMetror4);
}

void ObstacleSpawner2::Start() {
    FeverEnd = false;
    GameStart = false;
    ObstacleSpawnAble = true;
}

void ObstacleSpawner2::Update() {
    SpawnDelay -= sky::Time::deltaTime();
    SpawnNumber = sky::Random::Range(1, 4);
    if (ObstacleSpawnOK) {
        if (ObstacleSpawnAble2) CountdownTest(ObstacleSpawnAble);
        if (ObstacleSpawnAble && SpawnDelay <= 0) {
            if (SpawnNumber == 1) SpawnMetror();
            if (SpawnNumber == 2) SpawnMetror2();
            if (SpawnNumber == 3) SpawnMetror3();
            if (SpawnNumber == 4) SpawnMetror4();
        }
    }
    FeverEndPause(ObstacleSpawnAble, SpawnDelayFever, kFeverReload);
}

void ObstacleSpawner2::Drop(sky::Vec3 at) {
    if (ChickenMetror) copies_.Make(ChickenMetror, at);
    SpawnDelay = kReload;
}

void ObstacleSpawner2::SpawnMetror() { Drop({-12, 9, 1}); }
void ObstacleSpawner2::SpawnMetror2() { Drop({-13, 6, 1}); }
void ObstacleSpawner2::SpawnMetror3() { Drop({-13, 3, 1}); }
void ObstacleSpawner2::SpawnMetror4() { Drop({-15, 10, 1}); }

}  // namespace game

#include "hazards/normal_mode_spawner.h"

#include "platform/time.h"
#include "player/player.h"
#include "run/countdown.h"

namespace game {

void NormalModeSpawner::Reflect(sky::TypeBuilder<NormalModeSpawner>& t) {
    using S = NormalModeSpawner;
    t.field("Player", &S::Player)
     .field("Countdown", &S::Countdown)
     .field("ChickenMetror", &S::ChickenMetror)
     .field("GameStart", &S::GameStart)
     .field("ObstacleSpawnAble", &S::ObstacleSpawnAble)
     .field("ObstacleSpawnAble2", &S::ObstacleSpawnAble2)
     .field("ObstacleSpawnOK", &S::ObstacleSpawnOK)
     .field("A", &S::A).field("B", &S::B).field("C", &S::C).field("D", &S::D)
     .field("SpawnDelayFever", &S::SpawnDelayFever)
     .field("SpawnDelayFeverTime", &S::SpawnDelayFeverTime)
     .field("FeverEnd", &S::FeverEnd)
     .field("SpawnDelay", &S::SpawnDelay)
     .op("SpawnMetror", &S::SpawnMetror);
}

void NormalModeSpawner::Start() {
    FeverEnd = false;
    GameStart = false;
    ObstacleSpawnAble = true;
}

void NormalModeSpawner::Update() {
    SpawnDelay -= sky::Time::deltaTime();
    ObstacleSpawnAble = true;
    auto* p = Player.get();
    if (p && p->life <= 0) {
        ObstacleSpawnAble = false;
    } else if (SpawnDelay <= 0) {
        SpawnMetror();
    }
}

void NormalModeSpawner::SpawnMetror() {
    if (ChickenMetror) copies_.Make(ChickenMetror, kPlace);
    SpawnDelay = kReload;
}

}  // namespace game

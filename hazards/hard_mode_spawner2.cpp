#include "hazards/hard_mode_spawner2.h"

#include "hazards/hazard_rules.h"
#include "platform/random.h"
#include "platform/time.h"
#include "player/player.h"
#include "run/countdown.h"

namespace game {

void HardModeSpawner2::Reflect(sky::TypeBuilder<HardModeSpawner2>& t) {
    using S = HardModeSpawner2;
    t.field("Player", &S::Player)
     .field("Countdown", &S::Countdown)
     .field("GameStart", &S::GameStart)
     .field("SpawnOK", &S::SpawnOK)
     .field("SpawnOK2", &S::SpawnOK2)
     .field("ObstacleSpawnAble", &S::ObstacleSpawnAble)
     .field("SpawnDelayFever", &S::SpawnDelayFever)
     .field("SpawnDelayFeverTime", &S::SpawnDelayFeverTime)
     .field("FeverEnd", &S::FeverEnd)
     .field("SpawnNumber", &S::SpawnNumber)
     .field("Obstacle1", &S::Obstacle1).field("Obstacle2", &S::Obstacle2)
     .field("Obstacle3", &S::Obstacle3).field("Obstacle4", &S::Obstacle4)
     .field("Obstacle5", &S::Obstacle5).field("Obstacle6", &S::Obstacle6)
     .field("Obstacle7", &S::Obstacle7).field("Obstacle8", &S::Obstacle8)
     .field("SpawnDelay", &S::SpawnDelay)
     .field("StartTime", &S::StartTime)
     .op("SpawnObstacle1", &S::SpawnObstacle1).op("SpawnObstacle2", &S::SpawnObstacle2)
     .op("SpawnObstacle3", &S::SpawnObstacle3).op("SpawnObstacle4", &S::SpawnObstacle4)
     .op("SpawnObstacle5", &S::SpawnObstacle5).op("SpawnObstacle6", &S::SpawnObstacle6)
     .op("SpawnObstacle7", &S::SpawnObstacle7).op("SpawnObstacle8", &S::SpawnObstacle8);
}

void HardModeSpawner2::Start() {
    ObstacleSpawnAble = true;
    FeverEnd = false;
}

void HardModeSpawner2::Update() {
    if (SpawnOK2) hazard_rules::CountdownTest(SpawnOK, GameStart, Countdown.get());
    const float dt = sky::Time::deltaTime();
    StartTime += dt;
    SpawnDelay -= dt;
    SpawnNumber = sky::Random::Range(1, 10);
    if (SpawnOK && ObstacleSpawnAble && SpawnDelay <= 0 && StartTime >= kStartWait) {
        // A 9 places nothing; the delay stays run out and the next frame draws again.
        switch (SpawnNumber) {
            case 1: SpawnObstacle1(); break;
            case 2: SpawnObstacle2(); break;
            case 3: SpawnObstacle3(); break;
            case 4: SpawnObstacle4(); break;
            case 5: SpawnObstacle5(); break;
            case 6: SpawnObstacle6(); break;
            case 7: SpawnObstacle7(); break;
            case 8: SpawnObstacle8(); break;
            default: break;
        }
    }
    hazard_rules::FeverEndPause(ObstacleSpawnAble, FeverEnd, SpawnDelayFever, kFeverReload, Player.get());
}

void HardModeSpawner2::Place(const sky::TemplateRef& t) {
    if (t) copies_.Make(t, kPlace);
    SpawnDelay = kReload;
}

void HardModeSpawner2::SpawnObstacle1() { Place(Obstacle1); }
void HardModeSpawner2::SpawnObstacle2() { Place(Obstacle2); }
void HardModeSpawner2::SpawnObstacle3() { Place(Obstacle3); }
void HardModeSpawner2::SpawnObstacle4() { Place(Obstacle4); }
void HardModeSpawner2::SpawnObstacle5() { Place(Obstacle5); }
void HardModeSpawner2::SpawnObstacle6() { Place(Obstacle6); }
void HardModeSpawner2::SpawnObstacle7() { Place(Obstacle7); }
void HardModeSpawner2::SpawnObstacle8() { Place(Obstacle8); }

}  // namespace game

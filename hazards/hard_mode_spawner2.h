// Hard-stage obstacles: after a minute on its own clock, one of eight kinds every 2.5 seconds.
#pragma once
#include "hazards/runtime_copies.h"
#include "platform/object.h"
#include "platform/reflect.h"
#include "platform/scenes.h"

namespace game {

class Player;
class Countdown;

class HardModeSpawner2 : public sky::Component {
public:
    sky::Ref<game::Player> Player;
    sky::Ref<game::Countdown> Countdown;
    bool GameStart = false;
    bool SpawnOK = false;
    bool SpawnOK2 = false;  // enables the countdown test
    bool ObstacleSpawnAble = false;
    float SpawnDelayFever = 5;
    float SpawnDelayFeverTime = 0;  // kept for the scenes; nothing reads it
    bool FeverEnd = false;
    sky::TemplateRef Obstacle1, Obstacle2, Obstacle3, Obstacle4, Obstacle5, Obstacle6, Obstacle7,
        Obstacle8;
    float SpawnDelay = 2.5f;
    float StartTime = 0;

    static constexpr float kReload = 2.5f;
    static constexpr float kFeverReload = 5;
    static constexpr float kStartWait = 60;
    static constexpr sky::Vec3 kPlace{0, -6, 2};

    void Start() override;
    void Update() override;

    void SpawnObstacle1();
    void SpawnObstacle2();
    void SpawnObstacle3();
    void SpawnObstacle4();
    void SpawnObstacle5();
    void SpawnObstacle6();
    void SpawnObstacle7();
    void SpawnObstacle8();

    static void Reflect(sky::TypeBuilder<HardModeSpawner2>& t);

private:
    void Place(const sky::TemplateRef& t);

    int SpawnNumber = 0;
    RuntimeCopies copies_;  // not a field: the scene never sets it
};

}  // namespace game

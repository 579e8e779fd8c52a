// Obstacles on the game manager's Hard-mode clock: from 40 s on, one of seven kinds every 2 s.
#pragma once
#include "hazards/runtime_copies.h"
#include "platform/object.h"
#include "platform/reflect.h"
#include "platform/scenes.h"

namespace game {

class Player;
class Countdown;
class GameManeger;

class NewHardModeSpawner2 : public sky::Component {
public:
    sky::Ref<game::Player> Player;
    sky::Ref<game::Countdown> Countdown;
    sky::Ref<game::GameManeger> GameManeger;
    bool GameStart = false;
    bool SpawnOK = false;
    bool SpawnOK2 = false;  // master switch
    sky::TemplateRef Obstacle1, Obstacle2, Obstacle3, Obstacle4, Obstacle5, Obstacle6, Obstacle7,
        Obstacle8;
    float SpawnDelay = 2;
    float StartTime = 0;  // not used

    static constexpr float kReload = 2;
    static constexpr sky::Vec3 kPlace{0, -6, 2};

    void Update() override;

    void SpawnObstacle1();
    void SpawnObstacle2();
    void SpawnObstacle3();
    void SpawnObstacle4();
    void SpawnObstacle5();
    void SpawnObstacle6();
    void SpawnObstacle7();
    void SpawnObstacle8();

    static void Reflect(sky::TypeBuilder<NewHardModeSpawner2>& t);

private:
    void Place(const sky::TemplateRef& t);

    int SpawnNumber = 0;
    RuntimeCopies copies_;  // not a field: the scene never sets it
};

}  // namespace game

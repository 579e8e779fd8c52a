// Drops a meteor every second from one of three places at the top right of the view.
#pragma once
#include "hazards/runtime_copies.h"
#include "platform/object.h"
#include "platform/reflect.h"
#include "platform/scenes.h"

namespace game {

class Player;
class Countdown;

class ObstacleSpawner2 : public sky::Component {
public:
    sky::Ref<game::Player> Player;
    sky::Ref<game::Countdown> Countdown;
    sky::TemplateRef ChickenMetror;
    bool GameStart = false;
    // Start permission and fever-end permission at once; the pause system clears and sets it too.
    bool ObstacleSpawnAble = false;
    bool ObstacleSpawnAble2 = false;  // enables the countdown test
    bool ObstacleSpawnOK = false;     // master switch
    float SpawnDelayFever = 5;
    float SpawnDelayFeverTime = 0;  // kept for the scenes; nothing reads it
    bool FeverEnd = false;
    float SpawnDelay = 1;

    static constexpr float kReload = 1;
    static constexpr float kFeverReload = 5;

    void Start() override;
    void Update() override;

    void SpawnMetror();
    void SpawnMetror2();
    void SpawnMetror3();
    void SpawnMetror4();

    static void Reflect(sky::TypeBuilder<ObstacleSpawner2>& t);

private:
    void Drop(sky::Vec3 at);

    int SpawnNumber = 0;
    RuntimeCopies copies_;  // not a field: the scene never sets it
};

}  // namespace game

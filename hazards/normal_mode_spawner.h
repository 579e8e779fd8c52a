// One meteor a second after it starts, then one every 15.5 seconds, while the chicken lives.
// It does not wait for the countdown.
#pragma once
#include "hazards/runtime_copies.h"
#include "platform/object.h"
#include "platform/reflect.h"
#include "platform/scenes.h"

namespace game {

class Player;
class Countdown;

class NormalModeSpawner : public sky::Component {
public:
    sky::Ref<game::Player> Player;
    sky::Ref<game::Countdown> Countdown;  // not read
    sky::TemplateRef ChickenMetror;
    bool GameStart = false;
    bool ObstacleSpawnAble = false;
    bool ObstacleSpawnAble2 = false;  // kept for the scenes; nothing reads them
    bool ObstacleSpawnOK = false;
    float SpawnDelayFever = 5;
    float SpawnDelayFeverTime = 0;
    bool FeverEnd = false;
    float SpawnDelay = 1;

    static constexpr float kReload = 15.5f;
    static constexpr sky::Vec3 kPlace{-12, 5, 1};

    void Start() override;
    void Update() override;

    void SpawnMetror();

    static void Reflect(sky::TypeBuilder<NormalModeSpawner>& t);

private:
    bool A = false, B = false, C = false, D = false;  // kept for the scenes; nothing reads them
    RuntimeCopies copies_;  // not a field: the scene never sets it
};

}  // namespace game

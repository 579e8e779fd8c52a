// Scrolls an enemy group inside a section at one of two paces slower than the section's own.
#pragma once
#include "platform/object.h"
#include "platform/reflect.h"

namespace game {

class Player;
class Countdown;
class PauseSystem;

class EnemyPresetMover : public sky::Component {
public:
    sky::Ref<game::Countdown> Countdown;
    sky::Ref<game::PauseSystem> PauseSystem;
    sky::Ref<game::Player> PlayerCode;
    bool SpeedSetting1 = false;  // the slow pace
    float movingspeed = 0;
    float movingspeed2 = 0;  // start-and-pause gate
    float NormalSpeed = 0;
    float FeverSpeed = 0;
    bool GameStart = false;  // not reset at set-up: the scene's value counts

    void Start() override;
    void Update() override;

    static void Reflect(sky::TypeBuilder<EnemyPresetMover>& t);
};

}  // namespace game

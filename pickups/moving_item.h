// Carries a pick-up to the left at the speed of the current mode, held still by the start
// count, the pause and the end of the run.
#pragma once
#include "platform/object.h"
#include "platform/reflect.h"

namespace game {

class Player;
class Countdown;
class PauseSystem;
class GameManeger;

class MovingItem : public sky::Component {
public:
    sky::Ref<game::Player> PlayerCode;        // found on "Player Character"
    sky::Ref<game::Countdown> Countdown;      // found on "Countdown System"
    sky::Ref<game::PauseSystem> PauseSystem;  // found on "Game Manager"
    sky::Ref<game::GameManeger> GameManeger;  // found on "Game Manager"
    bool GameStart = false;
    float movingspeed = 0;   // world units per second
    float movingspeed3 = 0;  // 0 or 1: the start-and-pause gate
    float NormalSpeed = 0;
    float FeverSpeed = 0;

    void Start() override;
    void Update() override;

    static void Reflect(sky::TypeBuilder<MovingItem>& t);
};

}  // namespace game

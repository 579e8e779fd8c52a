// A background strip that slides left at its scene speed, three and a half times as fast in
// the fast part of a Fever phase, and stops for good once the chicken has no life left.
#pragma once
#include "platform/object.h"
#include "platform/reflect.h"
#include "run/run_fwd.h"

namespace game {

class MovingBG2 : public sky::Component {
public:
    sky::Ref<game::Countdown> Countdown;      // found at start on "Countdown System"
    sky::Ref<game::Player> Player;            // found at start on "Player Character"
    sky::Ref<game::PauseSystem> PauseSystem;  // found at start on "Game Manager"
    float movingspeed = 0;   // world units per second
    float movingspeed2 = 0;  // fever factor, applied from the frame after it is chosen
    float movingspeed3 = 0;  // start-and-pause gate, 0 or 1
    bool GameStart = false;

    void Start() override;
    void Update() override;

    // Out of line: the referenced components' headers include this one.
    static void Reflect(sky::TypeBuilder<MovingBG2>& t);
};

}  // namespace game

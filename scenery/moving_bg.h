// The scrolling sky: instead of moving objects it slides the repeating texture of its own
// material, so the offset grows without bound while the picture wraps.
#pragma once
#include "platform/object.h"
#include "platform/reflect.h"
#include "run/run_fwd.h"

namespace game {

class MovingBG : public sky::Component {
public:
    sky::Ref<game::Player> Player;
    sky::Ref<game::GameManeger> GameManeger;
    sky::Ref<game::PauseSystem> PauseSystem;
    sky::Ref<game::Countdown> Countdown;
    bool GameStart = false;
    bool FeverEnd = false;
    float Offset = 0;        // texture widths scrolled so far
    float movingspeed = 0;   // texture widths per second
    float movingspeed2 = 0;
    float movingspeed3 = 0;  // start-and-pause gate, 0 or 1

    void Start() override;
    void Update() override;

    // Out of line: the referenced components' headers include this one.
    static void Reflect(sky::TypeBuilder<MovingBG>& t);
};

}  // namespace game

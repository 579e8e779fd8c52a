// What the movers of hazards and pick-ups share (MovingObject, MovingObject2, Enemy, Enemy2,
// MovingItem): the four collaborators they look up by object name before their first frame, and
// the latch of their start-and-pause gate. Each mover keeps its own speed and gate fields and
// lists every field, these included, in its own Reflect.
#pragma once
#include "platform/object.h"
#include "run/run_fwd.h"

namespace game {

class RunMover : public sky::Component {
public:
    bool GameStart = false;  // gate latch: the end of the countdown has been seen

protected:
    sky::Ref<game::Player> PlayerCode;        // found on "Player Character"
    sky::Ref<game::Countdown> Countdown;      // found on "Countdown System"
    sky::Ref<game::PauseSystem> PauseSystem;  // found on "Game Manager"
    sky::Ref<game::GameManeger> GameManeger;  // found on "Game Manager"

    // The set-up every mover begins with: the four collaborators found by name (an object or
    // component that is missing leaves its reference empty) and the gate latch false.
    void SetUpMover();

    // The start-and-pause gate on this mover's latch (see play_rules::UpdateStartGate).
    int UpdateGate(float& gate);
};

}  // namespace game

// Carries a pick-up to the left at the speed of the current mode, held still by the start
// count, the pause and the end of the run.
#pragma once
#include "platform/object.h"
#include "platform/reflect.h"
#include "run/run_mover.h"

namespace game {

class MovingItem : public RunMover {
public:
    // An item's collaborators are public, unlike a hazard's.
    using RunMover::Countdown;
    using RunMover::GameManeger;
    using RunMover::PauseSystem;
    using RunMover::PlayerCode;
    float movingspeed = 0;   // world units per second
    float movingspeed3 = 0;  // 0 or 1: the start-and-pause gate
    float NormalSpeed = 0;
    float FeverSpeed = 0;

    void Start() override;
    void Update() override;

    static void Reflect(sky::TypeBuilder<MovingItem>& t);
};

}  // namespace game

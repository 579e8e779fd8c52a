// What both movers of hand-made sections share (PresetMover, EnemyPresetMover): their fields and
// the frame step, gate first, then the speed by the full Fever rule, then the move. They differ
// only in the speeds their set-up chooses. Neither removes its section; a PresetDeleter does.
#pragma once
#include "platform/object.h"
#include "run/run_fwd.h"

namespace game {

class SectionMover : public sky::Component {
public:
    sky::Ref<game::Countdown> Countdown;
    sky::Ref<game::PauseSystem> PauseSystem;
    sky::Ref<game::Player> PlayerCode;
    float movingspeed = 0;
    float movingspeed2 = 0;  // start-and-pause gate
    float NormalSpeed = 0;
    float FeverSpeed = 0;
    bool GameStart = false;  // not reset at set-up: the scene's value counts

    void Update() override;
};

}  // namespace game

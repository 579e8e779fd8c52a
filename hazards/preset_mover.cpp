/*
 * Sets the normal and fever speeds for a section; the class adds no movement step of its own to
 * its base.
 */
#include "hazards/preset_mover.h"

#include "player/player.h"
#include "run/countdown.h"
#include "run/pause_system.h"

namespace game {

void PresetMover::Reflect(sky::TypeBuilder<PresetMover>& t) {
    using S = PresetMover;
    t.field("Countdown", &S::Countdown)
     .field("PauseSystem", &S::PauseSystem)
     .field("PlayerCode", &S::PlayerCode)
     .field("movingspeed", &S::movingspeed)
     .field("movingspeed2", &S::movingspeed2)
     .field("NormalSpeed", &S::NormalSpeed)
     .field("FeverSpeed", &S::FeverSpeed)
     .field("GameStart", &S::GameStart);
}

void PresetMover::Start() {
    // Start replaces whatever values these two fields held before.
    NormalSpeed = 5;
    FeverSpeed = 15;
}

}  // namespace game

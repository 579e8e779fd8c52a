/*
 * Takes both speeds from the hard-city tuning at start-up, overwriting any values the scene
 * stored, and leaves the frame step to SectionMover.
 */
#include "hazards/preset_mover.h"

#include "player/player.h"
#include "run/countdown.h"
#include "run/pause_system.h"
#include "run/stage_tuning.h"

namespace game {

void PresetMover::Reflect(sky::TypeBuilder<PresetMover>& t) {
    SKY_FIELDS(t,
        Countdown, PauseSystem, PlayerCode, movingspeed, movingspeed2, NormalSpeed, FeverSpeed, GameStart);
}

void PresetMover::Start() {
    NormalSpeed = stage_tuning::kHardCity.normal;
    FeverSpeed = stage_tuning::kHardCity.fever;
}

}  // namespace game

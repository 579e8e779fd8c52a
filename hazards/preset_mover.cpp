#include "hazards/preset_mover.h"

#include "player/player.h"
#include "run/countdown.h"
#include "run/pause_system.h"

namespace game {

void PresetMover::Reflect(sky::TypeBuilder<PresetMover>& t) {
    SKY_FIELDS(t,
        Countdown, PauseSystem, PlayerCode, movingspeed, movingspeed2, NormalSpeed, FeverSpeed, GameStart);
}

void PresetMover::Start() {
    NormalSpeed = 5;
    FeverSpeed = 15;
}

}  // namespace game

/*
 * Picks the normal and fever speeds of a scrolling enemy group once, at start; the inherited mover
 * does the rest.
 */
#include "hazards/enemy_preset_mover.h"

#include "player/player.h"
#include "run/countdown.h"
#include "run/pause_system.h"

namespace game {

void EnemyPresetMover::Reflect(sky::TypeBuilder<EnemyPresetMover>& t) {
    SKY_FIELDS(t,
        Countdown, PauseSystem, PlayerCode, SpeedSetting1, movingspeed, movingspeed2, NormalSpeed, FeverSpeed,
        GameStart);
}

void EnemyPresetMover::Start() {
    // Either way fever is three times normal: 2 to 6, or 3.75 to 11.25.
    NormalSpeed = SpeedSetting1 ? 2.f : 3.75f;
    FeverSpeed = SpeedSetting1 ? 6.f : 11.25f;
}

}  // namespace game

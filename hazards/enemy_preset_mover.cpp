/*
 * Sets the two speeds that an enemy group scrolls at, leaving the movement itself to SectionMover.
 */
#include "hazards/enemy_preset_mover.h"

#include "player/player.h"
#include "run/countdown.h"
#include "run/pause_system.h"

namespace game {

void EnemyPresetMover::Reflect(sky::TypeBuilder<EnemyPresetMover>& t) {
    using S = EnemyPresetMover;
    t.field("Countdown", &S::Countdown)
     .field("PauseSystem", &S::PauseSystem)
     .field("PlayerCode", &S::PlayerCode)
     .field("SpeedSetting1", &S::SpeedSetting1)
     .field("movingspeed", &S::movingspeed)
     .field("movingspeed2", &S::movingspeed2)
     .field("NormalSpeed", &S::NormalSpeed)
     .field("FeverSpeed", &S::FeverSpeed)
     .field("GameStart", &S::GameStart);
}

// SpeedSetting1 is read just here, so changing it later does not alter the speeds. Either way
// fever is three times normal.
void EnemyPresetMover::Start() {
    NormalSpeed = SpeedSetting1 ? 2.f : 3.75f;
    FeverSpeed = SpeedSetting1 ? 6.f : 11.25f;
}

}  // namespace game

/*
 * Moves its object left each frame by speed times gate, both refreshed first; without a player the
 * last speed stays in force.
 */
#include "hazards/section_mover.h"

#include "platform/time.h"
#include "player/player.h"
#include "run/play_rules.h"

namespace game {

void SectionMover::Update() {
    play_rules::UpdateStartGate(movingspeed2, GameStart, Countdown.get(), PauseSystem.get());
    if (auto* p = PlayerCode.get()) movingspeed = play_rules::SpeedForFeverAndLife(NormalSpeed, FeverSpeed, *p);
    gameObject().Translate({-sky::Time::deltaTime() * movingspeed * movingspeed2, 0, 0});
}

}  // namespace game

// The frame step both section movers share: gate, then speed, then the move.
#pragma once
#include "platform/object.h"
#include "platform/time.h"
#include "player/player.h"
#include "run/play_rules.h"

namespace game::preset_scroll {

inline void Step(sky::GameObject& obj, const game::Countdown* countdown, const game::PauseSystem* pause,
                 const game::Player* player, float normalSpeed, float feverSpeed, bool& gameStart,
                 float& gate, float& speed) {
    play_rules::UpdateStartGate(gate, gameStart, countdown, pause);
    if (player) speed = play_rules::SpeedForFeverAndLife(normalSpeed, feverSpeed, *player);
    obj.Translate({-sky::Time::deltaTime() * speed * gate, 0, 0});
}

}  // namespace game::preset_scroll

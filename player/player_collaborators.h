// What the three Player sources share: the headers of the components the chicken reaches into
// (each optional at run time: a missing reference stops only the step that needs it) and two
// small helpers.
#pragma once
#include "player/player.h"

#include "achievements/achievement_counter.h"
#include "menus/game_clear_system.h"
#include "pickups/score_item.h"
#include "player/cam_shaker.h"
#include "run/countdown.h"
#include "run/game_maneger.h"
#include "run/lookup.h"
#include "run/pause_system.h"
#include "scenery/moving_bg.h"
#include "scenery/player_sound.h"
#include "scenery/sound_manager.h"

namespace game::player_detail {

using run_detail::FindIfEmpty;
using run_detail::Show;

inline bool IsPaused(const sky::Ref<game::PauseSystem>& p) {
    auto* s = p.get();
    return s && s->Paused;
}

}  // namespace game::player_detail

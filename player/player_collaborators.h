// What the three Player sources share: the headers of the components the chicken reaches into
// (each optional at run time: a missing reference stops only the step that needs it) and the
// shared play rules they use.
#pragma once
#include "player/player.h"

#include "achievements/achievement_counter.h"
#include "menus/game_clear_system.h"
#include "pickups/score_item.h"
#include "player/cam_shaker.h"
#include "run/countdown.h"
#include "run/game_maneger.h"
#include "run/pause_system.h"
#include "run/play_rules.h"
#include "scenery/moving_bg.h"
#include "scenery/player_sound.h"
#include "scenery/sound_manager.h"

namespace game::player_detail {

using play_rules::FindIfEmpty;
using play_rules::IsPaused;
using play_rules::Show;

}  // namespace game::player_detail

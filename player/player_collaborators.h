// The Player's reach into components that live in other folders. Each of them is optional at
// run time (a missing reference stops only the step that needs it); this header keeps the
// includes and the class-wide sound players in one place for the three Player sources.
#pragma once
#include "player/player.h"

#include "player/cam_shaker.h"
#include "run/countdown.h"
#include "run/game_maneger.h"
#include "run/pause_system.h"
#include "menus/game_clear_system.h"
#if __has_include("scenery/moving_bg.h")
#include "scenery/moving_bg.h"
#define SKYHEN_HAS_MOVING_BG 1
#endif
#if __has_include("achievements/achievement_counter.h")
#include "achievements/achievement_counter.h"
#define SKYHEN_HAS_ACHIEVEMENT_COUNTER 1
#endif
#if __has_include("scenery/player_sound.h")
#include "scenery/player_sound.h"
#define SKYHEN_HAS_PLAYER_SOUND 1
#endif
#if __has_include("scenery/sound_manager.h")
#include "scenery/sound_manager.h"
#define SKYHEN_HAS_SOUND_MANAGER 1
#endif
#if __has_include("pickups/score_item.h")
#include "pickups/score_item.h"
#define SKYHEN_HAS_SCORE_ITEM 1
#endif

namespace game::player_detail {

inline void Show(const sky::ObjectRef& o, bool on) {
    if (auto* g = o.get()) g->SetActive(on);
}

inline bool IsPaused(const sky::Ref<game::PauseSystem>& p) {
    auto* s = p.get();
    return s && s->Paused;
}

}  // namespace game::player_detail

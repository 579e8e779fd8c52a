// The Player's reach into components that live in other folders. Each of them is optional at
// run time (a missing reference stops only the step that needs it); this header keeps the
// includes and the class-wide sound players in one place for the three Player sources.
#pragma once
#include <string_view>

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

// Fills an empty reference from the scene: first the object of the usual name, then the first
// object carrying the component. Fragments of a scene are written separately, so a reference
// the scene leaves empty is looked up once at start.
template <class T>
void FindIfEmpty(sky::Ref<T>& ref, std::string_view objectName, std::string_view typeName) {
    if (ref.get()) return;
    if (!objectName.empty())
        if (auto* o = sky::Objects::Find(objectName).get())
            if (auto* c = o->template Get<T>()) { ref = sky::Ref<T>(c); return; }
    if (auto* o = sky::Objects::FindWithComponent(typeName).get())
        if (auto* c = o->template Get<T>()) ref = sky::Ref<T>(c);
}

inline bool IsPaused(const sky::Ref<game::PauseSystem>& p) {
    auto* s = p.get();
    return s && s->Paused;
}

}  // namespace game::player_detail

// What the three Player sources share: the headers of the components the chicken reaches into
// (each optional at run time: a missing reference stops only the step that needs it) and two
// small helpers.
#pragma once
#include <string_view>

#include "player/player.h"

#include "achievements/achievement_counter.h"
#include "menus/game_clear_system.h"
#include "pickups/score_item.h"
#include "player/cam_shaker.h"
#include "run/countdown.h"
#include "run/game_maneger.h"
#include "run/pause_system.h"
#include "scenery/moving_bg.h"
#include "scenery/player_sound.h"
#include "scenery/sound_manager.h"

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

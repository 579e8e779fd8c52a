// Small helpers shared by the menu components: showing and hiding referenced objects, who owns
// the Back key, and the display request the first scenes make.
#pragma once
#include <initializer_list>

#include "platform/display.h"
#include "platform/object.h"
#include "run/play_rules.h"

namespace game::menus {

// A missing reference is skipped: it stops only its own show or hide.
using play_rules::Show;
inline void Show(const sky::ObjectRef& o) { Show(o, true); }
inline void Hide(const sky::ObjectRef& o) { Show(o, false); }
inline void Hide(std::initializer_list<const sky::ObjectRef*> list) {
    for (auto* o : list) Hide(*o);
}

// Whether an on-screen control answers the Back key now (a live, interactable button with the
// Back hotkey: the back button of an open panel, the "no" of a question). The window presses it
// for the key, so the key is that control's and not the menu's way out of the game.
bool BackHasAControl();

// Portrait 700 x 1280, windowed, at 60 frames a second.
inline void RequestPortraitDisplay() {
    sky::Display::SetTargetFrameRate(60);
    sky::Display::SetResolution(700, 1280, false);
}

}  // namespace game::menus

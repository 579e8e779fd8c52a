/*
 * Wraps before moving, so a strip that passes -18.5 jumps back one frame later.
 */
#include "scenery/new_bg2.h"

#include "platform/time.h"

namespace game {

void NewBG2::Update() {
    if (gameObject().position().x <= kWrapX) gameObject().setPosition(kWrapTo);
    gameObject().Translate({-sky::Time::deltaTime() * movespeed, 0, 0});
}

}  // namespace game

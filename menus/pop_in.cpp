/*
 * Restarts a clock whenever the object is enabled, then maps it to scale and image alpha until
 * delay plus duration has passed.
 */
#include "menus/pop_in.h"

#include "menus/motion.h"
#include "platform/time.h"

namespace game {

using namespace motion;

void PopIn::OnEnable() {
    Time = 0;
    // Posed at once, so a re-shown object doesn't keep its last size until Update.
    Apply();
}

void PopIn::Update() {
    if (Time < Delay + Duration) {
        Time += sky::Time::unscaledDeltaTime();
        Apply();
    }
}

void PopIn::Apply() {
    const float u = Phase(Time, Delay, Delay + Duration);
    SetScale(object(), Lerp(FromScale, 1, Pop(u)));
    // Alpha reaches 1 at u = 0.5, before the scale has settled.
    if (auto* img = object().get() ? object().get()->Get<sky::Image>() : nullptr) img->color.a = Clamp01(u * 2);
}

}  // namespace game

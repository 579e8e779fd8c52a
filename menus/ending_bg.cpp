#include "menus/ending_bg.h"

#include "menus/ending.h"
#include "platform/render.h"
#include "platform/ui.h"

namespace game {

void EndingBG::Reflect(sky::TypeBuilder<EndingBG>& t) {
    SKY_FIELDS(t, Ending, AlphaLevel);
}

void EndingBG::Update() {
    // A fixed step per frame, not per second: the fade is tied to the frame rate on purpose.
    if (AlphaLevel < kTargetAlpha) AlphaLevel += kAlphaStep;
    const sky::Color c{1, 1, 1, AlphaLevel};
    if (auto* sr = gameObject().Get<sky::SpriteRenderer>()) sr->color = c;
    else if (auto* img = gameObject().Get<sky::Image>()) img->color = c;
}

}  // namespace game

/*
 * Records the alpha of the direct children once, then rescales it every late update by where each
 * child's centre lies in the window.
 */
#include "menus/scroll_fade.h"

#include "menus/motion.h"

namespace game {

using namespace motion;

void ScrollFade::Start() {
    alpha_.clear();
    // Children added after this point have no entry and are left unfaded.
    for (const sky::ObjectRef& child : gameObject().children())
        if (sky::GameObject* c = child.get()) {
            if (auto* t = c->Get<sky::Text>()) alpha_[c] = t->color.a;
            else if (auto* i = c->Get<sky::Image>()) alpha_[c] = i->color.a;
        }
    LateUpdate();
}

void ScrollFade::LateUpdate() {
    // After the column has moved this frame.
    for (const sky::ObjectRef& child : gameObject().children()) {
        sky::GameObject* c = child.get();
        auto* rt = c ? c->Get<sky::RectTransform>() : nullptr;
        auto it = c ? alpha_.find(c) : alpha_.end();
        if (!rt || it == alpha_.end()) continue;
        sky::RectTransform::Rect r = rt->canvasRect();
        const float y = r.y + r.h * 0.5f;
        // With the defaults, the first term covers y 460 to 600 and the second 990 to 1130; the
        // smaller one wins.
        const float seen = std::min(Phase(y, Bottom, Bottom + Edge), 1 - Phase(y, Top - Edge, Top));
        // Scales the recorded alpha, not the current one, so fading doesn't compound over frames.
        if (auto* t = c->Get<sky::Text>()) t->color.a = it->second * seen;
        else if (auto* i = c->Get<sky::Image>()) i->color.a = it->second * seen;
    }
}

}  // namespace game

/*
 * Puts canvases and their objects in drawing order, and finds the button under a point by going
 * through that order backwards. Walk visits a canvas's tree depth first; WalkTopmostFirst collects
 * those visits and reverses them, and HitButton stops at the first object that takes the touch.
 * The collected pointers are raw, so a WalkTopmostFirst callback must not destroy objects.
 */
#include "platform/sdl/ui_order.h"

#include <algorithm>

#include "platform/core/world.h"
#include "platform/ui.h"

namespace sky::sdl {

std::vector<Canvas*> CanvasesInOrder(const World& world) {
    std::vector<Canvas*> out;
    for (Canvas* c : world.canvases())
        if (c->isLive()) out.push_back(c);
    // The sort must be stable: canvases with equal sortingOrder keep the order world.canvases()
    // gives them.
    std::stable_sort(out.begin(), out.end(), [](Canvas* a, Canvas* b) { return a->sortingOrder < b->sortingOrder; });
    return out;
}

namespace {
// Testing activeSelf is enough for children, since WalkCanvas has checked the root's whole
// hierarchy; an inactive child hides its entire subtree.
void Walk(GameObject& o, bool root, const std::function<void(GameObject&)>& fn) {
    if (!root && o.Get<Canvas>()) return;  // a nested canvas draws on its own turn
    fn(o);
    for (const ObjectRef& child : o.children()) {
        GameObject* c = child.get();
        if (c && c->activeSelf()) Walk(*c, false, fn);
    }
}

// Edges count as inside, so a point on a shared edge is in both rectangles.
bool Contains(const RectTransform::Rect& r, Vec2 p) {
    return p.x >= r.x && p.x <= r.x + r.w && p.y >= r.y && p.y <= r.y + r.h;
}

// The canvas's own object is still tested for a button before the climb stops there.
Button* ButtonAtOrAbove(GameObject* o) {
    for (; o; o = o->parent().get()) {
        if (auto* b = o->Get<Button>()) return b;
        if (o->Get<Canvas>()) break;
    }
    return nullptr;
}
}  // namespace

void WalkCanvas(Canvas& canvas, const std::function<void(GameObject&)>& fn) {
    GameObject& root = canvas.gameObject();
    if (!root.activeInHierarchy()) return;
    Walk(root, true, fn);
}

void WalkTopmostFirst(const World& world, const std::function<bool(GameObject&)>& fn) {
    auto canvases = CanvasesInOrder(world);
    for (auto it = canvases.rbegin(); it != canvases.rend(); ++it) {
        std::vector<GameObject*> objects;
        WalkCanvas(**it, [&](GameObject& o) { objects.push_back(&o); });
        for (auto o = objects.rbegin(); o != objects.rend(); ++o) {
            GameObject& g = **o;
            if (!g.Get<RectTransform>() || g.Get<Canvas>()) continue;
            if (fn(g)) return;
        }
    }
}

Button* HitButton(const World& world, Vec2 point) {
    Button* hit = nullptr;
    WalkTopmostFirst(world, [&](GameObject& g) {
        auto* rt = g.Get<RectTransform>();
        Button* button = ButtonAtOrAbove(&g);
        auto* img = g.Get<Image>();
        bool imageTarget = img && img->isLive() && img->raycastTarget;
        // A fully transparent picture blocks nothing unless it is a button's hit area.
        if (imageTarget && img->color.a <= 0 && !button) imageTarget = false;
        // A live button takes touches over its own rectangle even without an image.
        bool buttonArea = g.Get<Button>() && g.Get<Button>()->isLive();
        if (!imageTarget && !buttonArea) return false;
        if (!Contains(rt->canvasRect(), point)) return false;
        // The nearest button decides: if it is switched off, hit stays null, even with a working
        // button further up.
        if (button && button->isLive() && button->interactable) hit = button;
        return true;  // a panel (or a switched-off button) takes the touch
    });
    return hit;
}

}  // namespace sky::sdl

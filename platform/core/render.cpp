// Rendering state kept by the runtime: materials, cameras, UI rectangles and buttons.
#include "platform/render.h"
#include "platform/audio.h"

#include <cmath>

#include "platform/core/engine.h"
#include "platform/core/world.h"
#include "platform/reflect.h"
#include "platform/ui.h"

namespace sky {

// Materials are made on first request, so an unknown name yields a new material with default
// values, not null. Null means an empty name or no engine.
Material* Render::FindMaterial(const std::string& name) {
    Engine* e = Engine::current();
    if (!e || name.empty()) return nullptr;
    auto& mats = e->world().materials;
    auto it = mats.find(name);
    if (it == mats.end()) {
        Material m;
        m.name = name;
        it = mats.emplace(name, m).first;
    }
    return &it->second;
}

OrthoCamera* Render::MainCamera() {
    Engine* e = Engine::current();
    if (!e) return nullptr;
    OrthoCamera* best = nullptr;
    // Only live cameras count, and the strict comparison keeps the first of equals: depths 0, 5, 5
    // select the second camera.
    for (OrthoCamera* c : e->world().cameras())
        if (c->isLive() && (!best || c->depth > best->depth)) best = c;
    return best;
}

Material* SpriteRenderer::sharedMaterial() const { return Render::FindMaterial(material); }

Vec2 OrthoCamera::halfExtents() const {
    float aspect = static_cast<float>(Render::kCanvasWidth) / Render::kCanvasHeight;
    // orthographicSize is half the visible height; the half width follows from the canvas aspect.
    return {orthographicSize * aspect, orthographicSize};
}

// Worked out afresh on each call by recursing through the ancestors, so a change to a parent shows
// at once and no cached rectangle has to be invalidated.
RectTransform::Rect RectTransform::canvasRect() const {
    // The parent rectangle: the nearest ancestor with a RectTransform, else the whole canvas.
    Rect parent{0, 0, static_cast<float>(Render::kCanvasWidth), static_cast<float>(Render::kCanvasHeight)};
    Vec2 parentScale{1, 1};
    GameObject& self = gameObject();
    for (GameObject* p = self.parent().get(); p; p = p->parent().get()) {
        // The canvas ends the search, so its own rectangle and scale do not enter the result.
        if (p->Get<Canvas>()) break;
        if (auto* rt = p->Get<RectTransform>()) {
            parent = rt->canvasRect();
            // The scale below a rectangle is the product of the scales up to the canvas.
            for (GameObject* q = p; q && !q->Get<Canvas>(); q = q->parent().get()) {
                parentScale.x *= q->transform().localScale.x;
                parentScale.y *= q->transform().localScale.y;
            }
            break;
        }
    }
    const Transform& t = self.transform();
    float sx = parentScale.x * t.localScale.x, sy = parentScale.y * t.localScale.y;
    // The parent's size already includes its scale, so the anchor part is not scaled again, while
    // the local offset is. With parent x 100, width 200, scale 2, anchor 0.5 and offset 10, ax is
    // 100 + 100 + 20 = 220.
    float ax = parent.x + anchor.x * parent.w + t.localPosition.x * parentScale.x;
    float ay = parent.y + anchor.y * parent.h + t.localPosition.y * parentScale.y;
    // The object's own scale changes its size but not its anchor point. Continuing the example,
    // size 40 at own scale 1 is 80 wide, and pivot 0.5 puts the left edge at 180.
    float w = size.x * sx, h = size.y * sy;
    return {ax - pivot.x * w, ay - pivot.y * h, w, h};
}

namespace {
void Fire(const std::string& binding, OperationBinding& call, GameObject& self) {
    if (binding.empty()) return;
    if (auto err = call.Call(binding, self); !err.empty())
        if (Engine* e = Engine::current()) e->LogOnce("button '" + self.name() + "': " + err);
}
}  // namespace

// The bindings are worked out once the scene or copy has given them their text.
void Button::Awake() {
    // The pairs hold pointers, so Resolve fills the members themselves. Call resolves again if the
    // text has changed since, so this only does the parsing early.
    for (auto [text, call] : {std::pair{&onClick, &clickCall_}, {&onDown, &downCall_}, {&onUp, &upCall_}})
        if (!text->empty()) call->Resolve(*text);
}

void Button::PointerDown() {
    // held_ lets one press through until its release, and it is set before onDown runs, so a
    // handler that presses again is ignored.
    if (!interactable || !isLive() || held_) return;
    held_ = true;
    if (!sound.empty())
        if (Engine* e = Engine::current(); e && e->audio()) e->audio()->PlayOnce(sound, 1);
    Fire(onDown, downCall_, gameObject());
}

void Button::PointerUp() {
    if (!held_) return;
    // Cleared before the remaining checks, so a button that was disabled or lost its object while
    // held does not stay pressed.
    held_ = false;
    if (!object().get()) return;
    GameObject& self = gameObject();
    // onUp may destroy this object. The reference is therefore tested before interactable or self
    // is touched again, and onClick is dropped if the object is gone or the handler disabled the
    // button.
    ObjectRef keep = self.ref();
    Fire(onUp, upCall_, self);
    if (keep.get() && interactable) Fire(onClick, clickCall_, self);
}

void ScrollArea::Awake() {
    if (!onScroll.empty()) scrollCall_.Resolve(onScroll);
    if (!onRelease.empty()) releaseCall_.Resolve(onRelease);
}

void ScrollArea::Scroll(float pixels) {
    if (!isLive() || onScroll.empty() || !std::isfinite(pixels)) return;
    // A list moved by the wheel or a finger is someone there, as a press is (the menu's idle
    // reset listens); here, not in the window, so a recording's scroll counts the same.
    if (Engine* e = Engine::current()) e->NoteInput();
    if (auto err = scrollCall_.Call(onScroll, gameObject(), pixels); !err.empty())
        if (Engine* e = Engine::current()) e->LogOnce("scroll area '" + gameObject().name() + "': " + err);
}

void ScrollArea::Release() {
    if (!isLive()) return;
    Fire(onRelease, releaseCall_, gameObject());
}

}  // namespace sky

// Small helpers for the menus' own little animations (tutorial cards, the opening, the result
// screens): eases, the chicken's flap cycle, and setting a picture's place, look and opacity.
#pragma once
#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <string>

#include "platform/object.h"
#include "platform/ui.h"

namespace game::motion {

inline float Clamp01(float v) { return std::clamp(v, 0.f, 1.f); }
// 0 at `from`, 1 at `to`, held outside.
inline float Phase(float t, float from, float to) { return to > from ? Clamp01((t - from) / (to - from)) : (t >= to ? 1.f : 0.f); }
inline float EaseOut(float u) { u = Clamp01(u); return 1 - (1 - u) * (1 - u); }
inline float EaseInOut(float u) { u = Clamp01(u); return u * u * (3 - 2 * u); }
inline float Lerp(float a, float b, float u) { return a + (b - a) * u; }
// An overshoot that settles: for things that pop into place.
inline float Pop(float u) {
    u = Clamp01(u);
    // Products, not std::pow, whose last bits differ from one C library to another.
    const float d = u - 1;
    return 1 + 2.2f * d * d * d + 1.2f * d * d;
}

// One of `frames` at `fps`, looping, `t` seconds in.
inline const char* Cycle(std::initializer_list<const char*> frames, float fps, float t) {
    const int n = static_cast<int>(frames.size());
    if (n == 0) return "";
    int i = static_cast<int>(std::floor(std::max(0.f, t) * fps)) % n;
    return *(frames.begin() + i);
}
inline const char* Flap(float t) { return Cycle({"chicken_fly_1", "chicken_fly_2", "chicken_fly_3", "chicken_fly_2"}, 12, t); }
inline const char* GoldFlap(float t) {
    return Cycle({"chicken_fever_1", "chicken_fever_2", "chicken_fever_3", "chicken_fever_2"}, 14, t);
}

inline sky::Image* ImageOf(const sky::ObjectRef& o) {
    sky::GameObject* g = o.get();
    return g ? g->Get<sky::Image>() : nullptr;
}
inline void SetSprite(const sky::ObjectRef& o, const std::string& sprite) {
    if (auto* img = ImageOf(o)) img->sprite = sprite;
}
inline void SetAlpha(const sky::ObjectRef& o, float a) {
    if (auto* img = ImageOf(o)) img->color.a = Clamp01(a);
    if (sky::GameObject* g = o.get())
        if (auto* t = g->Get<sky::Text>()) t->color.a = Clamp01(a);
}
inline void SetFill(const sky::ObjectRef& o, float f) {
    if (auto* img = ImageOf(o)) img->fillAmount = Clamp01(f);
}
inline void Place(const sky::ObjectRef& o, sky::Vec2 p) {
    if (sky::GameObject* g = o.get()) {
        sky::Vec3 at = g->localPosition();
        g->setLocalPosition({p.x, p.y, at.z});
    }
}
inline void SetScale(const sky::ObjectRef& o, float s) {
    if (sky::GameObject* g = o.get()) g->transform().localScale = {s, s, 1};
}
inline sky::Vec2 PlaceOf(const sky::ObjectRef& o) {
    if (sky::GameObject* g = o.get()) return {g->localPosition().x, g->localPosition().y};
    return {0, 0};
}

}  // namespace game::motion

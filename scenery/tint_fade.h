// The tint fade the background changers share: one full channel per second of scaled time,
// kept inside [0, 1] by clamping before each step.
#pragma once
#include <algorithm>

namespace game::scenery_detail {

inline void StepTintFade(float& r, float& g, float& b, bool fadeIn, bool fadeOut, float dt) {
    r = std::clamp(r, 0.f, 1.f);
    g = std::clamp(g, 0.f, 1.f);
    b = std::clamp(b, 0.f, 1.f);
    if (fadeIn) { r -= dt; g -= dt; b -= dt; }
    if (fadeOut) { r += dt; g += dt; b += dt; }
}

}  // namespace game::scenery_detail

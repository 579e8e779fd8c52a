/*
 * Converts viewport rectangles to and from four-number JSON arrays, and computes each frame the
 * centred part of the requested window that keeps a fixed aspect.
 */
#include "player/camera.h"

#include <nlohmann/json.hpp>

#include "platform/display.h"

namespace sky {

std::string Codec<game::CameraRect>::read(game::CameraRect& out, const Json& v, LoadContext&) {
    // The size is checked before any indexing, and `out` is assigned only once all four elements
    // are known to be numbers, so a failed read leaves it as it was. An empty result means
    // success.
    if (!v.is_array() || v.size() != 4) return "expected [x, y, width, height], got " + detail::describe(v);
    for (auto& e : v)
        if (!e.is_number()) return "expected [x, y, width, height], got " + detail::describe(v);
    out = {v[0].get<float>(), v[1].get<float>(), v[2].get<float>(), v[3].get<float>()};
    return {};
}

void Codec<game::CameraRect>::write(const game::CameraRect& r, Json& out) {
    out = Json::array({r.x, r.y, r.width, r.height});
}

}  // namespace sky

namespace game {

// Fits a 9:16 view into the requested window, letterboxed; only ever acts on `main`.
void Camera::Update() {
    Camera* cam = main.get();
    if (!cam) return;
    cam->aspect = 0.5625f;
    int w = 0, h = 0;
    bool fullscreen = false;
    sky::Display::requestedResolution(w, h, fullscreen);
    // Keeps the divisions below away from zero; the rectangle then stays as last set.
    if (w <= 0 || h <= 0) return;
    const float screen = static_cast<float>(w) / static_cast<float>(h);
    const float scale = screen / cam->aspect;
    // A 720 x 1600 window gives screen 0.45 and scale 0.8: height 0.8 from y 0.1. A 1280 x 720 one
    // gives scale 3.16: width 0.316 from x 0.342.
    if (scale < 1) {
        cam->rect = {0, (1 - scale) / 2, 1, scale};
    } else {
        const float width = 1 / scale;
        cam->rect = {(1 - width) / 2, 0, width, 1};
    }
}

}  // namespace game

#include "player/camera.h"

#include "platform/display.h"

namespace game {

// Fits a 9:16 view into the requested window, letterboxed; only ever acts on `main`.
void Camera::Update() {
    Camera* cam = main.get();
    if (!cam) return;
    cam->aspect = 0.5625f;
    int w = 0, h = 0;
    bool fullscreen = false;
    sky::Display::requestedResolution(w, h, fullscreen);
    if (w <= 0 || h <= 0) return;
    const float screen = static_cast<float>(w) / static_cast<float>(h);
    const float scale = screen / cam->aspect;
    if (scale < 1) {
        cam->rect = {0, (1 - scale) / 2, 1, scale};
    } else {
        const float width = 1 / scale;
        cam->rect = {(1 - width) / 2, 0, width, 1};
    }
}

}  // namespace game

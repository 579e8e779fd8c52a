#include "player/cam_shaker.h"

#include "platform/display.h"
#include "platform/random.h"

namespace game {

void CamShaker::Start() {
    target = object();
    initialPos = gameObject().localPosition();
}

void CamShaker::Shake(float duration) {
    if (duration > 0) ShakeTime += duration;
}

void CamShaker::Update() {
    if (ShakeTime > 0 && !Shaking) StartCoroutine(ShakeRoutine());
}

// Real time, so a shake started just before a pause still ends on time.
sky::Routine CamShaker::ShakeRoutine() {
    Shaking = true;
    const float start = sky::Time::realtimeSinceStartup();
    while (sky::Time::realtimeSinceStartup() < start + ShakeTime) {
        // The draw is made either way, so a player's reduced-motion choice leaves every later
        // random number (and so the run) as it would have been.
        const float y = sky::Random::Range(-1.0f, 1.0f);
        if (auto* t = target.get())
            t->setLocalPosition(sky::Display::reducedMotion() ? initialPos
                                                              : sky::Vec3{ShakeIntensity * -190, y, initialPos.z});
        co_await sky::NextFrame{};
    }
    ShakeTime = 0;
    if (auto* t = target.get()) t->setLocalPosition(initialPos);
    Shaking = false;
}

}  // namespace game

#include "player/cam_shaker.h"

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
        if (auto* t = target.get())
            t->setLocalPosition({ShakeIntensity * -190, sky::Random::Range(-1.0f, 1.0f), initialPos.z});
        co_await sky::NextFrame{};
    }
    ShakeTime = 0;
    if (auto* t = target.get()) t->setLocalPosition(initialPos);
    Shaking = false;
}

}  // namespace game

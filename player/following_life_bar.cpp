/*
 * Moves its object part of the way to an offset point each frame, and leaves it alone without a
 * target.
 */
#include "player/following_life_bar.h"

#include <algorithm>

#include "platform/time.h"

namespace game {

void FollowingLifeBar::Update() {
    auto* t = target.get();
    if (!t) return;
    const sky::Vec3 goal = t->position() + sky::Vec3{x, y, 0};
    const sky::Vec3 from = gameObject().position();
    // The clamp prevents overshoot: at speed 2 a 0.6 s frame gives 1.2, cut to 1, which lands on
    // the goal.
    const float k = std::clamp(sky::Time::deltaTime() * speed, 0.f, 1.f);
    gameObject().setPosition(from + (goal - from) * k);
}

}  // namespace game

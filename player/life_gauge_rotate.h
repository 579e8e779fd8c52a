// Spins the round gauge piece clockwise by a fixed step per frame; it keeps turning while the
// game is paused, as a sign that the game is alive.
#pragma once
#include "platform/object.h"
#include "platform/reflect.h"

namespace game {

class LifeGaugeRotate : public sky::Component {
public:
    static constexpr float kDegreesPerFrame = -2;

    void Update() override { gameObject().Rotate(kDegreesPerFrame); }

    static void Reflect(sky::TypeBuilder<LifeGaugeRotate>&) {}
};

}  // namespace game

// The endless city strip: slides left and, once it is 50 units left of the centre, jumps back
// to the right to come round again.
#pragma once
#include "scenery/endless_strip.h"

namespace game {

class NewBG : public EndlessStrip {
public:
    static constexpr float kSpeed = 3.75f;
    static constexpr float kWrapX = -50.f;
    static constexpr sky::Vec3 kWrapTo = {35, 0, 0};

    NewBG() : EndlessStrip(kSpeed, kWrapX, kWrapTo) {}

    // Out of line: the referenced components' headers include this one.
    static void Reflect(sky::TypeBuilder<NewBG>& t);
};

}  // namespace game

// The endless far building strip: slower than the city, it wraps from x = -40 back to 21.2.
#pragma once
#include "scenery/endless_strip.h"

namespace game {

class NewBG3 : public EndlessStrip {
public:
    static constexpr float kSpeed = 2.75f;
    static constexpr float kWrapX = -40.f;
    static constexpr sky::Vec3 kWrapTo = {21.2f, 0, 0};

    NewBG3() : EndlessStrip(kSpeed, kWrapX, kWrapTo) {}

    // Out of line: the referenced components' headers include this one.
    static void Reflect(sky::TypeBuilder<NewBG3>& t);
};

}  // namespace game

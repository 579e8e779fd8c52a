// The near haze strip. It has no start gate and ignores Fever and life: it drifts during the
// start count and after a game over, and stands still only while time is stopped (pause).
#pragma once
#include "platform/object.h"
#include "platform/reflect.h"

namespace game {

class NewBG2 : public sky::Component {
public:
    static constexpr float kWrapX = -18.5f;
    static constexpr sky::Vec3 kWrapTo{42.75f, 0, 0};

    float movespeed = 0;  // world units per second

    void Update() override;

    static void Reflect(sky::TypeBuilder<NewBG2>& t) { SKY_FIELDS(t, movespeed); }
};

}  // namespace game

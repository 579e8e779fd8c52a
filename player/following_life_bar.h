// Makes its object trail smoothly behind a target: each frame it closes a share dt x speed of
// the gap to a point offset from the target, so it stands still while time is stopped.
#pragma once
#include "platform/object.h"
#include "platform/reflect.h"

namespace game {

class FollowingLifeBar : public sky::Component {
public:
    sky::ObjectRef target;
    float y = 1;  // the scenes leave both offsets at their defaults
    float x = 1;
    float speed = 2;

    void Update() override;

    static void Reflect(sky::TypeBuilder<FollowingLifeBar>& t) {
        SKY_FIELDS(t, target, y, x, speed);
    }
};

}  // namespace game

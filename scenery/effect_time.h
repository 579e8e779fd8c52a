// Removes a short-lived effect object after its life time of scaled seconds; paused time does
// not count.
#pragma once
#include "platform/object.h"
#include "platform/reflect.h"

namespace game {

class EffectTime : public sky::Component {
public:
    float EffectLifeTime = 0;

    void Update() override;

    static void Reflect(sky::TypeBuilder<EffectTime>& t) {
        SKY_FIELDS(t, EffectLifeTime);
    }
};

}  // namespace game

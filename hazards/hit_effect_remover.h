// Removes a hit-effect copy once its burst animation has played (the Animator calls Remove at the
// end of the state). MaxLifetime is a backstop for a copy whose animation never ends, so bursts
// cannot pile up in the scene.
#pragma once
#include "platform/object.h"
#include "platform/reflect.h"

namespace game {

class HitEffectRemover : public sky::Component {
public:
    float MaxLifetime = 1;  // seconds of scaled time; 0 or less: no backstop
    float Age = 0;

    void Update() override;
    void Remove();

    static void Reflect(sky::TypeBuilder<HitEffectRemover>& t) {
        SKY_FIELDS(t, MaxLifetime, Age);
        SKY_OPS(t, Remove);
    }
};

}  // namespace game

// Shakes its object for a while on real time, so a hit taken just before a pause still ends on
// time. Requests made during a shake lengthen it. With the player's reduced motion on, the
// object stays put.
#pragma once
#include "platform/object.h"
#include "platform/reflect.h"
#include "platform/time.h"

namespace game {

class CamShaker : public sky::Component {
public:
    float ShakeIntensity = 0;
    sky::ObjectRef target;  // this object, taken at start
    sky::Vec3 initialPos;   // local position at start, restored after every shake
    float ShakeTime = 0;    // seconds of the pending or running shake; 0 when idle
    bool Shaking = false;

    void Start() override;
    void Update() override;

    void Shake(float duration);

    static void Reflect(sky::TypeBuilder<CamShaker>& t) {
        SKY_FIELDS(t, ShakeIntensity, target, initialPos, ShakeTime, Shaking);
        SKY_OPS(t, Shake);
    }

private:
    sky::Routine ShakeRoutine();
};

}  // namespace game

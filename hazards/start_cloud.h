// The cloud bank the chicken lands on at GO. It stays under the chicken, carrying it while the
// city scrolls past, until the chicken first leaves it upwards (the first tap: a jump, or a
// Fever rise); from then on it drifts off with the world at a section's speed, so the chicken
// still has it underfoot for a few seconds, and it is switched off once it is out of view. A
// chicken that loses its last life while carried drops through: the cloud is switched off.
// A first-time player who holds the control, as the hover card shows, sinks onto it and is
// still carried when the stamina runs out.
#pragma once
#include "hazards/section_mover.h"
#include "platform/reflect.h"

namespace game {

class StartCloud : public SectionMover {
public:
    bool Carrying = true;  // under the chicken, waiting for its first climb
    float LeaveX = -80;    // switched off once it has drifted this far left
    float RiseSpeed = 1;   // an upward speed of the chicken at least this counts as leaving

    void Start() override;
    void Update() override;

    static void Reflect(sky::TypeBuilder<StartCloud>& t);
};

}  // namespace game

// The SP bar's warning that the stamina is running out: while a hover or jumps have brought SP
// down to the low mark (the bar's low variant shows from there), the bar pulses, slowly (a
// couple of times a second over a small part of the screen), and a soft cue sounds once. It
// is armed again once the stamina is back up, so it speaks each time the bar runs low, not
// every frame it is low. Quiet during Fever (the bar is full) and once the run is lost.
#pragma once
#include <string>

#include "platform/object.h"
#include "platform/reflect.h"
#include "platform/ui.h"

namespace game {

class Player;

class LowStaminaWarning : public sky::Component {
public:
    sky::Ref<game::Player> Player;
    sky::ObjectRef Bar;        // the gauge that pulses (its scale, about its centre)
    sky::Ref<sky::Image> Fill; // the low fill, which brightens with each pulse
    float LowAt = 700;         // SP at or below which the bar warns
    float ClearAt = 1400;      // SP the bar must be back at before it warns again
    float PulseRate = 2;       // pulses a second
    float PulseSize = 0.08f;   // how much the bar grows at the top of a pulse
    std::string Clip = "sp_low";
    float Volume = 1;
    bool Warning = false;      // the bar is warning now
    bool Armed = true;         // the next low stamina is told with the cue

    void Start() override;
    void Update() override;

    static void Reflect(sky::TypeBuilder<LowStaminaWarning>& t);

private:
    float clock_ = 0;
    sky::Vec3 scale_{1, 1, 1};
};

}  // namespace game

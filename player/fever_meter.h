// The Fever meter of the HUD, beside the SP bar: it fills with the Fever gauge up to the point
// where the Fever control is offered, pulses while the control is on offer, and during the
// phase drains with the time the phase has left, so a player sees Fever coming and going.
#pragma once
#include "platform/object.h"
#include "platform/reflect.h"
#include "platform/ui.h"

namespace game {

class Player;

class FeverMeter : public sky::Component {
public:
    sky::Ref<game::Player> Player;
    sky::Ref<sky::Image> Fill;
    float FullAt = 800;      // Fever at which the control is offered: the meter is full there
    float PhaseLength = 7;   // seconds of a Fever phase: the meter is full when one starts
    float PulseRate = 2.5f;  // pulses a second while the control is on offer

    void Update() override;

    // Out of line: player/player.h is needed to read the controller.
    static void Reflect(sky::TypeBuilder<FeverMeter>& t);

private:
    float pulseClock_ = 0;
};

}  // namespace game

/*
 * Drives one image's fill and colour from the controller each frame. Outside the phase the fill is
 * the gauge's share of FullAt; during it, the share of PhaseLength still left.
 */
#include "player/fever_meter.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/maths.h"
#include "platform/time.h"
#include "player/player.h"

namespace game {

void FeverMeter::Update() {
    auto* p = Player.get();
    auto* fill = Fill.get();
    if (!p || !fill) return;
    const bool offered = !p->FeverAble && p->Fever >= FullAt;
    float amount = 0;
    // With 3.5 seconds left of 7 the meter is half full. A length of zero shows an empty meter
    // instead of dividing by zero.
    if (p->FeverAble) amount = PhaseLength > 0 ? p->FeverTime / PhaseLength : 0;
    else amount = FullAt > 0 ? p->Fever / FullAt : 0;
    fill->fillAmount = std::clamp(amount, 0.f, 1.f);

    // On offer, the fill breathes between its own colours and a deeper orange.
    if (offered) {
        pulseClock_ += sky::Time::deltaTime();
        // The cosine keeps wave between 0 and 1, starting near 1 (white). At 2.5 pulses a second
        // it reaches 0, the deepest orange, after 0.2 seconds.
        const float wave = 0.5f + 0.5f * sky::Cos(2 * std::numbers::pi_v<float> * PulseRate * pulseClock_);
        fill->color = sky::Color{1, 0.62f + 0.38f * wave, 0.35f + 0.65f * wave, 1};
    } else {
        // Restarting the clock lets the next offer begin from white without a jump in colour.
        pulseClock_ = 0;
        fill->color = sky::Color{1, 1, 1, 1};
    }
}

void FeverMeter::Reflect(sky::TypeBuilder<FeverMeter>& t) {
    SKY_FIELDS(t, Player, Fill, FullAt, PhaseLength, PulseRate);
}

}  // namespace game

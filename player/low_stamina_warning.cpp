#include "player/low_stamina_warning.h"

#include <cmath>
#include <numbers>

#include "platform/audio.h"
#include "platform/display.h"
#include "platform/maths.h"
#include "platform/time.h"
#include "player/player.h"
#include "run/object_names.h"
#include "run/play_rules.h"

namespace game {

void LowStaminaWarning::Start() {
    play_rules::FindIfEmpty(Player, names::kPlayerCharacter, "Player");
    if (auto* bar = Bar.get()) scale_ = bar->transform().localScale;
}

void LowStaminaWarning::Update() {
    auto* p = Player.get();
    if (!p) return;
    // The chicken can use its stamina only while it answers the controls.
    const bool live = p->life > 0 && !p->FeverAble && !p->Cleared;
    Warning = live && p->SP <= LowAt;
    if (p->SP >= ClearAt || !live) Armed = true;
    if (Warning && Armed) {
        Armed = false;
        if (auto* s = gameObject().Get<sky::AudioSource>()) s->PlayOneShot(Clip, Volume);
    }

    // Scaled time: a paused run holds its pulse. With reduced motion the bar keeps its size; its
    // brightening and the cue still tell.
    float wave = 0;
    if (Warning) {
        clock_ += sky::Time::deltaTime();
        wave = 0.5f - 0.5f * sky::Cos(2 * std::numbers::pi_v<float> * PulseRate * clock_);
    } else {
        clock_ = 0;
    }
    if (auto* bar = Bar.get()) {
        const float grow = sky::Display::reducedMotion() ? 0.f : PulseSize * wave;
        bar->transform().localScale = {scale_.x * (1 + grow), scale_.y * (1 + grow), scale_.z};
    }
    if (auto* fill = Fill.get()) fill->color = {1, 1 - 0.4f * wave, 1 - 0.4f * wave, 1};
}

void LowStaminaWarning::Reflect(sky::TypeBuilder<LowStaminaWarning>& t) {
    SKY_FIELDS(t, Player, Bar, Fill, LowAt, ClearAt, PulseRate, PulseSize, Clip, Volume, Warning, Armed);
}

}  // namespace game

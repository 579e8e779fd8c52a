#include "menus/tutorial_card.h"

#include <cmath>

#include "menus/motion.h"
#include "platform/time.h"

namespace game {

using namespace motion;

namespace {
constexpr float kFingerLift = 16;  // canvas px the finger rises when it lets go
}

void TutorialCard::Start() {
    chickenHome_ = PlaceOf(Chicken);
    fingerHome_ = PlaceOf(Finger);
    placed_ = true;
    Pose(Time);
}

void TutorialCard::OnEnable() {
    // Each time the page comes up its lesson starts from the beginning.
    Time = 0;
    if (placed_) Pose(0);
}

void TutorialCard::Update() {
    // Real time: the cards also play while a run is held still.
    Time += sky::Time::unscaledDeltaTime();
    if (Loop > 0 && Time >= Loop) Time = std::fmod(Time, Loop);
    Pose(Time);
}

void TutorialCard::Pose(float t) {
    if (!placed_) return;
    auto press = [&](bool down) {
        SetSprite(Finger, down ? "finger_hint_press" : "finger_hint");
        Place(Finger, {fingerHome_.x, fingerHome_.y + (down ? 0.f : kFingerLift)});
    };
    auto chickenAt = [&](sky::Vec2 offset) { Place(Chicken, {chickenHome_.x + offset.x, chickenHome_.y + offset.y}); };
    const float bob = 4 * std::sin(t * 5.f);
    switch (Page) {
    case 1: {  // hold to hover: level flight while the SP gauge drains, a sink when let go
        const float holdEnd = Loop * 0.8f;
        const bool down = t < holdEnd;
        press(down);
        SetSprite(Control, down ? "btn_jump_pressed" : "btn_jump");
        if (down) {
            SetSprite(Chicken, Cycle({"chicken_glide_1", "chicken_glide_2"}, 8, t));
            chickenAt({0, bob});
            SetFill(Fill, 1 - 0.65f * Phase(t, 0, holdEnd));
        } else {
            float u = Phase(t, holdEnd, Loop);
            SetSprite(Chicken, Flap(t));
            chickenAt({0, -28 * std::sin(u * 3.14159f)});
            SetFill(Fill, Lerp(0.35f, 1, EaseInOut(u)));
        }
        break;
    }
    case 2: {  // release to jump: held low, then up and away along the trail
        const float release = Loop * 0.3f, landed = Loop * 0.7f;
        const bool down = t < release;
        press(down);
        SetSprite(Control, down ? "btn_jump_pressed" : "btn_jump");
        float u = EaseOut(Phase(t, release, landed));
        // Up in an arc: height comes quicker than distance.
        chickenAt({Travel.x * u, Travel.y * std::sqrt(u) + (down ? bob : 0.f)});
        if (down) SetSprite(Chicken, Cycle({"chicken_glide_1", "chicken_glide_2"}, 8, t));
        else if (t < release + 0.12f) SetSprite(Chicken, "chicken_jump_1");
        else if (t < release + 0.3f) SetSprite(Chicken, "chicken_jump_2");
        else SetSprite(Chicken, Flap(t));
        // Fades out at the top and back in at the start.
        SetAlpha(Chicken, t > Loop - 0.3f ? (Loop - t) / 0.3f : Phase(t, 0, 0.15f));
        break;
    }
    case 3: {  // Fever: the gauge fills, the button is tapped, the chicken turns gold
        const float full = Loop * 0.4f, tap = Loop * 0.5f;
        SetFill(Fill, t < full ? Lerp(0.2f, 1, EaseInOut(Phase(t, 0, full))) : t < tap ? 1.f : 1 - Phase(t, tap, Loop - 0.2f));
        const bool isFull = t >= full && t < tap + 0.1f;
        SetAlpha(Label, isFull ? (std::fmod(t, 0.4f) < 0.28f ? 1.f : 0.4f) : 0.f);
        const bool down = t >= tap - 0.15f && t < tap + 0.2f;
        press(down);
        SetSprite(Control, down ? "btn_fever_pressed" : "btn_fever");
        SetSprite(Chicken, t < tap ? Flap(t) : GoldFlap(t));
        chickenAt({0, bob});
        const float p = Phase(t, tap, tap + 0.35f);
        SetAlpha(Poof, t >= tap && p < 1 ? 1 - p * 0.7f : 0);
        SetSprite(Poof, Cycle({"poof_1", "poof_2", "poof_3", "poof_4"}, 12, t - tap));
        break;
    }
    default: {  // Fever jump: rises while held, sinks back when let go
        const float holdEnd = Loop * 0.5f;
        const bool down = t < holdEnd;
        press(down);
        SetSprite(Control, down ? "btn_fever_jump_pressed" : "btn_fever_jump");
        float h = down ? EaseOut(Phase(t, 0, holdEnd)) : 1 - EaseInOut(Phase(t, holdEnd, Loop));
        chickenAt({Travel.x * h, Travel.y * h + bob * 0.5f});
        SetSprite(Chicken, GoldFlap(t));
        break;
    }
    }
}

void TutorialCard::Reflect(sky::TypeBuilder<TutorialCard>& t) {
    SKY_FIELDS(t, Page, Loop, Travel, Chicken, Control, Finger, Fill, Label, Poof, Time);
}

}  // namespace game

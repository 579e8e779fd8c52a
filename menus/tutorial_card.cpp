#include "menus/tutorial_card.h"

#include <cmath>

#include "menus/motion.h"
#include "platform/maths.h"
#include "platform/time.h"

namespace game {

using namespace motion;

namespace {
constexpr float kFingerLift = 16;  // canvas px the finger rises when it lets go
// The chicken's gentle bob while it hovers, canvas px.
float Bob(float t) { return 4 * sky::Sin(t * 5.f); }
}  // namespace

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
    switch (Page) {
    case 1: PoseTap(t); break;
    case 2: PoseHover(t); break;
    case 3: PoseFever(t); break;
    default: PoseFeverJump(t); break;
    }
}

// The finger on the page's control, and the control as it looks when pressed or not.
void TutorialCard::PressControl(bool down, const std::string& control) {
    SetSprite(Finger, down ? "finger_hint_press" : "finger_hint");
    Place(Finger, {fingerHome_.x, fingerHome_.y + (down ? 0.f : kFingerLift)});
    SetSprite(Control, down ? control + "_pressed" : control);
}

void TutorialCard::ChickenAt(sky::Vec2 offset) {
    Place(Chicken, {chickenHome_.x + offset.x, chickenHome_.y + offset.y});
}

// Tap to climb: three quick taps, three hops up the stairs.
void TutorialCard::PoseTap(float t) {
    constexpr int kHops = 3;
    constexpr float kHop = 0.45f;  // seconds a hop takes
    const float taps[kHops] = {Loop * 0.08f, Loop * 0.31f, Loop * 0.54f};
    bool down = false;
    int done = 0;
    for (float at : taps) {
        if (t >= at && t < at + 0.12f) down = true;
        if (t >= at) ++done;
    }
    PressControl(down, "btn_jump");
    // Each hop: a step of the climb, with a little arc over it.
    sky::Vec2 at{0, 0};
    float sinceTap = 1e9f;
    for (int i = 0; i < done; ++i) {
        const float u = Phase(t, taps[i], taps[i] + kHop);
        at.x += Travel.x / kHops * u;
        at.y += Travel.y / kHops * EaseOut(u) + 26 * sky::Sin(u * 3.14159f);
        sinceTap = t - taps[i];
    }
    ChickenAt(at);
    if (sinceTap < 0.12f) SetSprite(Chicken, "chicken_jump_1");
    else if (sinceTap < 0.3f) SetSprite(Chicken, "chicken_jump_2");
    else SetSprite(Chicken, Flap(t));
    // Fades out at the top and back in at the foot of the stairs.
    SetAlpha(Chicken, t > Loop - 0.3f ? (Loop - t) / 0.3f : Phase(t, 0, 0.12f));
}

// Hold to hover: level flight while the SP gauge drains and, low, pulses; let go to jump.
void TutorialCard::PoseHover(float t) {
    const float holdEnd = Loop * 0.72f;
    const bool down = t < holdEnd;
    PressControl(down, "btn_jump");
    if (down) {
        SetSprite(Chicken, Cycle({"chicken_glide_1", "chicken_glide_2"}, 8, t));
        ChickenAt({0, Bob(t)});
        const float fill = 1 - 0.85f * Phase(t, 0, holdEnd);
        SetFill(Fill, fill);
        // The warning the real gauge gives: a slow pulse once it is low.
        SetAlpha(Fill, fill < 0.3f ? 0.55f + 0.45f * sky::Cos(t * 2 * 3.14159f * 2) : 1.f);
    } else {
        const float u = Phase(t, holdEnd, Loop);
        SetSprite(Chicken, u < 0.12f ? "chicken_jump_1" : u < 0.3f ? "chicken_jump_2" : Flap(t));
        ChickenAt({0, Travel.y * sky::Sin(u * 3.14159f)});
        SetFill(Fill, Lerp(0.15f, 1, EaseInOut(u)));
        SetAlpha(Fill, 1);
    }
}

// Fever: the gauge fills, the button is tapped, the chicken turns gold.
void TutorialCard::PoseFever(float t) {
    const float full = Loop * 0.4f, tap = Loop * 0.5f;
    SetFill(Fill, t < full ? Lerp(0.2f, 1, EaseInOut(Phase(t, 0, full))) : t < tap ? 1.f : 1 - Phase(t, tap, Loop - 0.2f));
    const bool isFull = t >= full && t < tap + 0.1f;
    SetAlpha(Label, isFull ? (std::fmod(t, 0.4f) < 0.28f ? 1.f : 0.4f) : 0.f);
    const bool down = t >= tap - 0.15f && t < tap + 0.2f;
    PressControl(down, "btn_fever");
    SetSprite(Chicken, t < tap ? Flap(t) : GoldFlap(t));
    ChickenAt({0, Bob(t)});
    const float p = Phase(t, tap, tap + 0.35f);
    SetAlpha(Poof, t >= tap && p < 1 ? 1 - p * 0.7f : 0);
    SetSprite(Poof, Cycle({"poof_1", "poof_2", "poof_3", "poof_4"}, 12, t - tap));
}

// Fever jump: rises while held, sinks back when let go.
void TutorialCard::PoseFeverJump(float t) {
    const float holdEnd = Loop * 0.5f;
    const bool down = t < holdEnd;
    PressControl(down, "btn_fever_jump");
    float h = down ? EaseOut(Phase(t, 0, holdEnd)) : 1 - EaseInOut(Phase(t, holdEnd, Loop));
    ChickenAt({Travel.x * h, Travel.y * h + Bob(t) * 0.5f});
    SetSprite(Chicken, GoldFlap(t));
}

void TutorialCard::Reflect(sky::TypeBuilder<TutorialCard>& t) {
    SKY_FIELDS(t, Page, Loop, Travel, Chicken, Control, Finger, Fill, Label, Poof, Time);
}

}  // namespace game

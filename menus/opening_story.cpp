#include "menus/opening_story.h"

#include <cmath>

#include "menus/motion.h"
#include "menus/scene_flow_util.h"
#include "platform/maths.h"
#include "platform/time.h"

namespace game {

using namespace motion;

namespace {
constexpr int kPanels = 4;
constexpr float kPi = 3.14159265f;

void ShowIf(const sky::ObjectRef& o, float alpha) {
    menus::Show(o, alpha > 0.001f);
    SetAlpha(o, alpha);
}
}  // namespace

void OpeningStory::Start() { Pose(Time); }

void OpeningStory::Update() {
    Time += sky::Time::unscaledDeltaTime();
    Pose(Time);
}

void OpeningStory::Pose(float t) {
    const float L = PanelTime > 0 ? PanelTime : 2.6f, F = std::clamp(FadeTime, 0.f, L);
    const int i = std::clamp(static_cast<int>(std::floor(t / L)), 0, kPanels - 1);
    const float u = t - static_cast<float>(i) * L;  // seconds into this picture
    // The picture in front fades in over the one before it (the first one out of black).
    const float in = Phase(u, 0, F);
    SetSprite(PanelFront, "cutscene_" + std::to_string(i + 1));
    ShowIf(PanelFront, in);
    if (i > 0 && in < 1) {
        SetSprite(PanelBack, "cutscene_" + std::to_string(i));
        ShowIf(PanelBack, 1);
    } else {
        ShowIf(PanelBack, 0);
    }
    // A slow push in, and on the take-off the buildings sink as the chicken climbs.
    SetScale(PanelFront, 1 + 0.06f * Phase(u, 0, L + F));
    SetScale(PanelBack, 1.06f);
    // (The push in leaves 38 px to spare at each end, so the sinking stays within it.)
    Place(PanelFront, {350, 640 + (i == 2 ? Lerp(34, -34, EaseInOut(Phase(u, 0, L))) : 0.f)});
    Place(PanelBack, {350, 640 + (i == 3 ? -34.f : 0.f)});

    // What moves on picture k is seen while k is in front, and goes as the next one comes in.
    auto seen = [&](int k) {
        if (k == i) return in;
        if (k == i - 1) return 1 - in;
        return 0.f;
    };
    auto local = [&](int k) { return t - static_cast<float>(k) * L; };

    {  // 1: asleep on the roof, breathing, the Zs drifting up
        const float a = seen(0), v = local(0);
        ShowIf(Sleeper, a);
        SetScale(Sleeper, 1 + 0.03f * sky::Sin(v * 4.4f));
        const sky::ObjectRef* zs[] = {&Z1, &Z2, &Z3};
        for (int k = 0; k < 3; ++k) {
            float p = std::fmod(std::max(0.f, v) * 0.7f + k / 3.f, 1.f);
            Place(*zs[k], {Lerp(395, 540, p), Lerp(420, 660, p)});
            SetScale(*zs[k], Lerp(0.6f, 1.3f, p));
            ShowIf(*zs[k], a * sky::Sin(p * kPi));
        }
    }
    {  // 2: a meteor streaks over; the chicken jumps with a "!"
        const float a = seen(1), v = local(1);
        ShowIf(Waker, a);
        SetSprite(Waker, v > 0.9f && v < 1.6f ? "chicken_jump_2" : "chicken_idle_1");
        const float hop = v > 0.9f && v < 1.3f ? sky::Sin(kPi * (v - 0.9f) / 0.4f) : 0.f;
        Place(Waker, {300, 315 + 46 * hop});
        ShowIf(Bang, v > 0.9f ? a : 0.f);
        SetScale(Bang, Pop(Phase(v, 0.9f, 1.2f)));
        const float m = Phase(v, 0.1f, 2.3f);
        Place(Meteor, {Lerp(980, -320, m), Lerp(1390, 700, m)});
        ShowIf(Meteor, m > 0 && m < 1 ? a : 0.f);
    }
    {  // 3: the take-off between the buildings
        const float a = seen(2), v = local(2);
        ShowIf(Flyer, a);
        SetSprite(Flyer, Flap(v));
        const float up = EaseOut(Phase(v, 0.1f, 2.4f));
        Place(Flyer, {Lerp(150, 390, up), Lerp(250, 830, up) + 6 * sky::Sin(v * 9)});
    }
    {  // 4: the golden hero flies in and the title pops up
        const float a = seen(3), v = local(3);
        ShowIf(Glow, a * 0.9f);
        SetSprite(Glow, Cycle({"fever_aura_1", "fever_aura_2"}, 4, v));
        SetScale(Glow, 1 + 0.05f * sky::Sin(v * 5));
        ShowIf(Hero, a);
        SetSprite(Hero, GoldFlap(v));
        const float arrive = EaseOut(Phase(v, 0, 0.9f));
        Place(Hero, {350, Lerp(-200, 520, arrive) + 10 * sky::Sin(v * 4)});
        Place(Glow, {350, Lerp(-200, 520, arrive)});
        ShowIf(Logo, v > 1.0f ? a : 0.f);
        SetScale(Logo, Pop(Phase(v, 1.0f, 1.45f)));
    }
    // The caption of this picture, typed out, fading with it.
    if (sky::GameObject* c = Caption.get())
        if (auto* label = c->Get<sky::Text>()) {
            const std::string* captions[] = {&Caption1, &Caption2, &Caption3, &Caption4};
            const std::string& full = *captions[i];
            size_t n = static_cast<size_t>(std::max(0.f, (u - 0.25f) * TypeSpeed));
            label->text = full.substr(0, std::min(n, full.size()));
            label->color.a = i < kPanels - 1 ? 1 - Phase(u, L - 0.25f, L) : 1.f;
        }
}

void OpeningStory::Reflect(sky::TypeBuilder<OpeningStory>& t) {
    SKY_FIELDS(t,
        PanelTime, FadeTime, TypeSpeed, Caption1, Caption2, Caption3, Caption4, PanelBack, PanelFront, Sleeper,
        Z1, Z2, Z3, Waker, Bang, Meteor, Flyer, Glow, Hero, Logo, Caption, Time);
}

}  // namespace game

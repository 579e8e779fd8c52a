/*
 * Fades one background material by the game clock. Start fetches the renderer and sets the tint to
 * white; each Update steps the tint by the flags left from the frame before, then sets those flags
 * from the clock and writes the tint to the material.
 */
#include "scenery/bg_changer.h"

#include "platform/time.h"
#include "run/game_maneger.h"
#include "scenery/tint_fade.h"

namespace game {

void BGChanger::Start() {
    Red = Green = Blue = 1;
    rend = gameObject().GetRef<sky::SpriteRenderer>();
    if (auto* r = rend.get()) {
        r->enabled = true;
        if (!BGs.empty()) r->material = BGs.front();
    }
}

void BGChanger::Update() {
    scenery_detail::StepTintFade(Red, Green, Blue, FadeIn, FadeOut, sky::Time::deltaTime());
    if (auto* gm = GameManeger.get()) {
        // From 32 s on both tests hold: at 33 s FadeIn is raised here and cleared again just
        // below, so the next step sees FadeOut alone.
        if (gm->GameTime >= kFadeInAt) FadeIn = true;
        if (gm->GameTime >= kFadeOutAt) {
            FadeIn = false;
            FadeOut = true;
        }
    }
    if (auto* r = rend.get())
        if (auto* m = r->sharedMaterial()) m->color = sky::Color{Red, Green, Blue, 1};
}

void BGChanger::Reflect(sky::TypeBuilder<BGChanger>& t) {
    t.field("GameManeger", &BGChanger::GameManeger)
     .field("BGs", &BGChanger::BGs)
     .field("rend", &BGChanger::rend)
     .field("ChangeTime", &BGChanger::ChangeTime)
     .field("Red", &BGChanger::Red)
     .field("Green", &BGChanger::Green)
     .field("Blue", &BGChanger::Blue)
     .field("BG1On", &BGChanger::BG1On)
     .field("BG2On", &BGChanger::BG2On)
     .field("BG3On", &BGChanger::BG3On)
     .field("FadeIn", &BGChanger::FadeIn)
     .field("FadeOut", &BGChanger::FadeOut);
}

}  // namespace game

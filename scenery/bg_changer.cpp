/*
 * Tints a background over the run: Start resets the tint to white and takes the first material,
 * then Update steps the fade and writes the colour.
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
    // The step precedes the time tests, so a newly raised flag acts from the next frame.
    scenery_detail::StepTintFade(Red, Green, Blue, FadeIn, FadeOut, sky::Time::deltaTime());
    if (auto* gm = GameManeger.get()) {
        if (gm->GameTime >= kFadeInAt) FadeIn = true;
        // Must follow the test above, which raises FadeIn again every frame.
        if (gm->GameTime >= kFadeOutAt) {
            FadeIn = false;
            FadeOut = true;
        }
    }
    if (auto* r = rend.get())
        if (auto* m = r->sharedMaterial()) m->color = sky::Color{Red, Green, Blue, 1};
}

void BGChanger::Reflect(sky::TypeBuilder<BGChanger>& t) {
    SKY_FIELDS(t, GameManeger, BGs, rend, ChangeTime, Red, Green, Blue, BG1On, BG2On, BG3On, FadeIn, FadeOut);
}

}  // namespace game

/*
 * Turns the controller's Fever value into an opacity step each frame and tints the sprite on its
 * own object with it.
 */
#include "player/fever_aura.h"

#include "platform/render.h"
#include "player/player.h"

namespace game {

void FeverAura::Update() {
    if (auto* p = Player.get()) {
        struct Step { float atLeast; float alpha; };
        static constexpr Step kSteps[] = {{140, 0.2f}, {280, 0.4f}, {420, 0.6f},
                                          {560, 0.8f}, {700, 1.f},  {800, 0.f}};
        // Thresholds must stay in ascending order: the loop runs to the end, so the last one
        // reached wins. Fever 300 passes 140 and 280 and gives 0.4.
        for (const Step& s : kSteps)
            if (p->Fever >= s.atLeast) AlphaLevel = s.alpha;
    }
    if (auto* r = gameObject().Get<sky::SpriteRenderer>()) r->color = sky::Color{0.85f, 1, 0, AlphaLevel};
}

void FeverAura::Reflect(sky::TypeBuilder<FeverAura>& t) {
    SKY_FIELDS(t, Player, AlphaLevel);
}

}  // namespace game

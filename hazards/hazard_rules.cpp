/*
 * Screens out Fever and recoveries begun by another touch, then copies the burst; a player without
 * a template gets no effect.
 */
#include "hazards/hazard_rules.h"

#include "platform/scenes.h"
#include "player/player.h"

namespace game::hazard_rules {

void SpawnHitEffect(const game::Player& player, const sky::GameObject& hazard, const sky::GameObject& other) {
    if (player.FeverAble || (player.hit && !player.HitJustBy(hazard))) return;
    if (!player.HitEffectParticle) return;
    sky::Scenes::Instantiate(player.HitEffectParticle, other.position());
}

}  // namespace game::hazard_rules

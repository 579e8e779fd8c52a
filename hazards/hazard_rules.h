// What the hazards' own contact steps share: the hit effect. The rules every mover and spawner
// shares (the start-and-pause gate, the Fever speed rule) are in run/play_rules.h; the fever-end
// pause is in hazards/fever_end_spawner.h.
#pragma once
#include "platform/object.h"

namespace game {

class Player;

namespace hazard_rules {

// Hazards whose contact step shows the hit effect: a copy of the player's hit-effect template
// at the other collider's place, unless the chicken is in Fever or already recovering. The
// chicken hears of the same touch too, and may have taken the life (and begun its recovery)
// first: a recovery that this very touch began still shows this hazard's burst.
void SpawnHitEffect(const game::Player& player, const sky::GameObject& hazard, const sky::GameObject& other);

}  // namespace hazard_rules
}  // namespace game

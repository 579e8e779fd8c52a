/*
 * Compares the controller's Fever value with a threshold each frame and switches a separate aura
 * object on or off to match.
 */
#include "player/fever_aura2.h"

#include "player/player.h"
#include "run/object_names.h"
#include "run/play_rules.h"

namespace game {

void FeverAura2::Start() {
    play_rules::TakeFrom(Player, names::kPlayerCharacter);
}

void FeverAura2::Update() {
    auto* p = Player.get();
    auto* a = Aura.get();
    if (!p || !a) return;
    // A value between the two tests, such as 799.5, would meet neither and leave the aura as it
    // was.
    if (p->Fever <= 799) a->SetActive(false);
    if (p->Fever >= 800) a->SetActive(true);
}

void FeverAura2::Reflect(sky::TypeBuilder<FeverAura2>& t) {
    SKY_FIELDS(t, Player, Aura);
}

}  // namespace game

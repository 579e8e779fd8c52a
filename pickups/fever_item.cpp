#include "pickups/fever_item.h"

#include "player/player.h"
#include "run/object_names.h"
#include "run/play_rules.h"

namespace game {

void FeverItem::Reflect(sky::TypeBuilder<FeverItem>& t) {
    SKY_FIELDS(t, Player, FeverRegen);
}

void FeverItem::Start() { Player = play_rules::FindOn<game::Player>(names::kPlayerCharacter); }

// A fever item gives nothing, whoever touches it: the chicken and item-removal areas alike.
void FeverItem::OnTriggerEnter2D(sky::GameObject& other) {
    if (other.CompareTag("Player")) return;
    if (other.CompareTag("ItemDel")) return;
}

}  // namespace game

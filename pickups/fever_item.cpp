#include "pickups/fever_item.h"

#include "pickups/lookup.h"
#include "player/player.h"

namespace game {

void FeverItem::Reflect(sky::TypeBuilder<FeverItem>& t) {
    t.field("Player", &FeverItem::Player).field("FeverRegen", &FeverItem::FeverRegen);
}

void FeverItem::Start() { Player = FindComponentOn<game::Player>("Player Character"); }

// A fever item gives nothing, whoever touches it: the chicken and item-removal areas alike.
void FeverItem::OnTriggerEnter2D(sky::GameObject& other) {
    if (other.CompareTag("Player")) return;
    if (other.CompareTag("ItemDel")) return;
}

}  // namespace game

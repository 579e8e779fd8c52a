/*
 * Points the smoke puff at the chicken once, when the puff starts; nothing here runs per frame.
 */
#include "player/player_poof_ani.h"

#include "player/player.h"
#include "run/object_names.h"
#include "run/play_rules.h"

namespace game {

void PlayerPoofAni::Start() {
    play_rules::TakeFrom(Player, names::kPlayerCharacter);
}

void PlayerPoofAni::Reflect(sky::TypeBuilder<PlayerPoofAni>& t) {
    SKY_FIELDS(t, Player);
}

}  // namespace game

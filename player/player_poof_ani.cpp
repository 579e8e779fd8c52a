#include "player/player_poof_ani.h"

#include "player/player.h"

namespace game {

void PlayerPoofAni::Start() {
    if (auto* g = sky::Objects::Find("Player Character").get()) Player = g->GetRef<game::Player>();
}

void PlayerPoofAni::Reflect(sky::TypeBuilder<PlayerPoofAni>& t) {
    t.field("Player", &PlayerPoofAni::Player);
}

}  // namespace game

/*
 * Measures the distance between the player and one enemy each frame and raises that enemy's
 * opacity while they are close.
 */
#include "hazards/enemy2_distance.h"

#include "hazards/enemy2.h"
#include "player/player.h"
#include "run/object_names.h"
#include "run/play_rules.h"

namespace game {

void Enemy2Distance::Reflect(sky::TypeBuilder<Enemy2Distance>& t) {
    SKY_FIELDS(t, PlayerCharacter, Enemy2Character, Distance, Player, Enemy2);
}

void Enemy2Distance::Start() {
    Player = play_rules::FindOn<game::Player>(names::kPlayerCharacter);
    Enemy2 = play_rules::FindOn<game::Enemy2>(names::kEnemy2);
}

void Enemy2Distance::Update() {
    auto* p = Player.get();
    auto* e = Enemy2.get();
    if (!p || !e) return;
    Distance = (p->gameObject().position() - e->gameObject().position()).length();
    // Added per frame whatever its length: 0.05 a frame alone takes opacity from 0 to 1 in 20
    // frames.
    if (Distance <= kNear) e->AlphaLevel += kFadePerFrame;
}

}  // namespace game

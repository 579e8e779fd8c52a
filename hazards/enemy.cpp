/*
 * Moves an enemy left by a product of speed, boost and gate, with the stage flags choosing which
 * factors count. Update moves first, then refreshes gate and speed for the next frame, while the
 * trigger handler sets the boost that Update reads. Without a game manager the enemy does not
 * move.
 */
#include "hazards/enemy.h"

#include "hazards/hazard_rules.h"
#include "platform/time.h"
#include "player/player.h"
#include "run/countdown.h"
#include "run/game_maneger.h"
#include "run/object_names.h"
#include "run/pause_system.h"
#include "run/play_rules.h"

namespace game {

void Enemy::Reflect(sky::TypeBuilder<Enemy>& t) {
    SKY_FIELDS(t,
        PlayerCode, Countdown, PauseSystem, GameManeger, GameStart, movespeed, movespeed2, movespeed3,
        NormalSpeed, FeverSpeed);
}

void Enemy::Start() {
    SetUpMover();
    movespeed2 = 0;
    NormalSpeed = 0;
    FeverSpeed = 0;
}

// Leaves movespeed2 out of the product, so the enemy moves here even if it never met the boost
// area.
void Enemy::MoveHard(float dt) {
    gameObject().Translate({-dt * movespeed * movespeed3, 0, 0});
    NormalSpeed = 8;
    FeverSpeed = 24;
}

void Enemy::Update() {
    const float dt = sky::Time::deltaTime();
    auto* gm = GameManeger.get();
    if (gm) {
        if (!gm->HardMode) {
            NormalSpeed = 1;
            FeverSpeed = 3;
            // While movespeed2 is 0 the product is 0; at speed 1, gate 1 and boost 4 it covers 4
            // units a second.
            gameObject().Translate({-dt * movespeed * movespeed2 * movespeed3, 0, 0});
        }
        if (gm->HardMode) MoveHard(dt);
        // The hidden stage runs the Hard move once more: with both flags set the enemy moves
        // twice a frame.
        if (gm->HiddenMode) MoveHard(dt);
    }
    UpdateGate(movespeed3);
    if (auto* p = PlayerCode.get()) movespeed = play_rules::SpeedForFeverAndLife(NormalSpeed, FeverSpeed, *p);

    if (gm && gm->HardMode && gameObject().position().x <= kRemoveX) gameObject().SetActive(false);
}

void Enemy::OnTriggerEnter2D(sky::GameObject& other) {
    if (other.name() == names::kPlayerCharacter) {
        if (auto* p = PlayerCode.get()) hazard_rules::SpawnHitEffect(*p, gameObject(), other);
    }
    if (other.name() == names::kEnemySpeedBoostArea) movespeed2 = kBoost;
}

}  // namespace game

/*
 * Moves a meteor diagonally at a speed set by mode and Fever, holds it while its gate is 0, and
 * switches it off once it has fallen far enough.
 */
#include "hazards/moving_object2.h"

#include "hazards/hazard_rules.h"
#include "platform/time.h"
#include "player/player.h"
#include "run/countdown.h"
#include "run/game_maneger.h"
#include "run/pause_system.h"
#include "run/play_rules.h"

namespace game {

void MovingObject2::Reflect(sky::TypeBuilder<MovingObject2>& t) {
    SKY_FIELDS(t,
        PlayerCode, Countdown, PauseSystem, GameManeger, GameStart, movespeed, movespeed2, movespeed3,
        NormalSpeed, FeverSpeed);
}

void MovingObject2::Start() {
    SetUpMover();
    // These speeds hold until a game manager is found; Update then rewrites them every frame.
    NormalSpeed = 4;
    FeverSpeed = 12;
}

void MovingObject2::Update() {
    if (auto* gm = GameManeger.get()) {
        NormalSpeed = gm->HardMode ? 3.f : 4.f;
        FeverSpeed = gm->HardMode ? 9.f : 12.f;
    }
    auto* p = PlayerCode.get();
    // The speed ignores life here; a lost run stops the meteor through its gate instead.
    if (p) movespeed = play_rules::SpeedForFever(NormalSpeed, FeverSpeed, *p);
    UpdateGate(movespeed3);
    // Must follow UpdateGate, so that this zero is the value the move below uses.
    if (p && p->life <= 0) movespeed3 = 0;

    if (gameObject().position().y <= kRemoveY) gameObject().SetActive(false);
    float step = sky::Time::deltaTime() * movespeed * movespeed3;
    // At speed 4 with the gate open, a meteor goes 8 units left and 4 down each second.
    gameObject().Translate({-2 * step, -1 * step, 0});
}

void MovingObject2::OnTriggerEnter2D(sky::GameObject& other) {
    if (!other.CompareTag("Player")) return;
    if (auto* p = PlayerCode.get()) hazard_rules::SpawnHitEffect(*p, gameObject(), other);
}

}  // namespace game

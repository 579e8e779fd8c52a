/*
 * Scrolls a building left and switches it off at x -80. Each frame the mode sets the two speeds,
 * the player's state turns them into one, and the gate multiplies it by 0 or 1. Outside Hard mode
 * both speeds are 0, so the building stands still.
 */
#include "hazards/moving_object.h"

#include "hazards/hazard_rules.h"
#include "platform/time.h"
#include "player/player.h"
#include "run/countdown.h"
#include "run/game_maneger.h"
#include "run/object_names.h"
#include "run/pause_system.h"
#include "run/play_rules.h"
#include "run/stage_tuning.h"

namespace game {

void MovingObject::Reflect(sky::TypeBuilder<MovingObject>& t) {
    SKY_FIELDS(t,
        PlayerCode, Countdown, PauseSystem, GameManeger, movingspeed, movingspeed3, NormalSpeed, FeverSpeed,
        GameStart);
}

void MovingObject::Start() {
    SetUpMover();
}

void MovingObject::Update() {
    if (auto* gm = GameManeger.get()) {
        NormalSpeed = gm->HardMode ? stage_tuning::kHardBuildings.normal : 0.f;
        FeverSpeed = gm->HardMode ? stage_tuning::kHardBuildings.fever : 0.f;
    }
    UpdateGate(movingspeed3);
    // Runs after the speeds are refreshed, so a mode change counts in the same frame; without a
    // player the last speed stays.
    if (auto* p = PlayerCode.get()) movingspeed = play_rules::SpeedForFeverAndLife(NormalSpeed, FeverSpeed, *p);

    gameObject().Translate({-sky::Time::deltaTime() * movingspeed * movingspeed3, 0, 0});
    if (gameObject().position().x <= kRemoveX) gameObject().SetActive(false);
}

void MovingObject::OnTriggerEnter2D(sky::GameObject& other) {
    if (other.name() != names::kPlayerCharacter) return;
    if (auto* p = PlayerCode.get()) hazard_rules::SpawnHitEffect(*p, gameObject(), other);
}

}  // namespace game

/*
 * Picks a normal and a fever speed from the run's mode on each update, chooses between them by the
 * player's state, and shifts the item left by that speed times the gate.
 */
#include "pickups/moving_item.h"

#include "platform/time.h"
#include "player/player.h"
#include "run/countdown.h"
#include "run/game_maneger.h"
#include "run/pause_system.h"
#include "run/play_rules.h"
#include "run/stage_tuning.h"

namespace game {

void MovingItem::Reflect(sky::TypeBuilder<MovingItem>& t) {
    SKY_FIELDS(t,
        PlayerCode, Countdown, PauseSystem, GameManeger, GameStart, movingspeed, movingspeed3, NormalSpeed,
        FeverSpeed);
}

void MovingItem::Start() {
    SetUpMover();
}

void MovingItem::Update() {
    if (auto* run = GameManeger.get()) {
        // Items stand still outside the Hard and hidden stages.
        if (!run->HardMode) {
            NormalSpeed = 0;
            FeverSpeed = 0;
        } else {
            NormalSpeed = stage_tuning::kHardBuildings.normal;
            FeverSpeed = stage_tuning::kHardBuildings.fever;
        }
        // Tested after HardMode, so the hidden stage's speeds win when both flags are set and
        // still apply when HardMode is off.
        if (run->HiddenMode) {
            NormalSpeed = stage_tuning::kHardCity.normal;
            FeverSpeed = stage_tuning::kHardCity.fever;
        }
    }

    UpdateGate(movingspeed3);
    // Without a player the last chosen speed stays in force.
    if (auto* player = PlayerCode.get())
        movingspeed = play_rules::SpeedForFeverAndLife(NormalSpeed, FeverSpeed, *player);

    gameObject().Translate({-sky::Time::deltaTime() * movingspeed * movingspeed3, 0, 0});
}

}  // namespace game

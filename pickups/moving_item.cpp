#include "pickups/moving_item.h"

#include "platform/time.h"
#include "player/player.h"
#include "run/countdown.h"
#include "run/game_maneger.h"
#include "run/pause_system.h"
#include "run/play_rules.h"

namespace game {

namespace {
// Items stand still outside Hard and UFO modes.
constexpr float kHardNormalSpeed = 4.75f;
constexpr float kHardFeverSpeed = 14.25f;
constexpr float kHiddenNormalSpeed = 5.f;
constexpr float kHiddenFeverSpeed = 15.f;
}  // namespace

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
        if (!run->HardMode) {
            NormalSpeed = 0;
            FeverSpeed = 0;
        } else {
            NormalSpeed = kHardNormalSpeed;
            FeverSpeed = kHardFeverSpeed;
        }
        if (run->HiddenMode) {
            NormalSpeed = kHiddenNormalSpeed;
            FeverSpeed = kHiddenFeverSpeed;
        }
    }

    UpdateGate(movingspeed3);
    if (auto* player = PlayerCode.get())
        movingspeed = play_rules::SpeedForFeverAndLife(NormalSpeed, FeverSpeed, *player);

    gameObject().Translate({-sky::Time::deltaTime() * movingspeed * movingspeed3, 0, 0});
}

}  // namespace game

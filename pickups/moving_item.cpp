#include "pickups/moving_item.h"

#include "pickups/lookup.h"
#include "platform/time.h"
#include "player/player.h"
#include "run/countdown.h"
#include "run/game_maneger.h"
#include "run/pause_system.h"

namespace game {

namespace {
// Items stand still outside Hard and UFO modes.
constexpr float kHardNormalSpeed = 4.75f;
constexpr float kHardFeverSpeed = 14.25f;
constexpr float kHiddenNormalSpeed = 5.f;
constexpr float kHiddenFeverSpeed = 15.f;
// Fever speed holds until this much of the phase is left.
constexpr float kFeverSlowdownTime = 1.5f;
}  // namespace

void MovingItem::Reflect(sky::TypeBuilder<MovingItem>& t) {
    t.field("PlayerCode", &MovingItem::PlayerCode)
     .field("Countdown", &MovingItem::Countdown)
     .field("PauseSystem", &MovingItem::PauseSystem)
     .field("GameManeger", &MovingItem::GameManeger)
     .field("GameStart", &MovingItem::GameStart)
     .field("movingspeed", &MovingItem::movingspeed)
     .field("movingspeed3", &MovingItem::movingspeed3)
     .field("NormalSpeed", &MovingItem::NormalSpeed)
     .field("FeverSpeed", &MovingItem::FeverSpeed);
}

void MovingItem::Start() {
    PlayerCode = FindComponentOn<game::Player>("Player Character");
    Countdown = FindComponentOn<game::Countdown>("Countdown System");
    PauseSystem = FindComponentOn<game::PauseSystem>("Game Manager");
    GameManeger = FindComponentOn<game::GameManeger>("Game Manager");
    GameStart = false;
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

    if (auto* count = Countdown.get()) {
        if (count->ReadyTime > 0) {
            movingspeed3 = 0;
        } else if (!GameStart) {
            movingspeed3 = 1;
            GameStart = true;
        }
    }
    if (GameStart) {
        if (auto* pause = PauseSystem.get()) movingspeed3 = pause->Paused ? 0.f : 1.f;
    }

    if (auto* player = PlayerCode.get()) {
        if (player->life > 0) {
            if (!player->FeverAble) movingspeed = NormalSpeed;
            else if (player->FeverTime > kFeverSlowdownTime) movingspeed = FeverSpeed;
            else movingspeed = NormalSpeed;
        } else {
            movingspeed = 0;
        }
    }

    gameObject().Translate({-sky::Time::deltaTime() * movingspeed * movingspeed3, 0, 0});
}

}  // namespace game

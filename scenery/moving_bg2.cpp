#include "scenery/moving_bg2.h"

#include "platform/time.h"
#include "scenery/scroll_rules.h"

namespace game {

void MovingBG2::Start() {
    Countdown = scenery_detail::FindOn<game::Countdown>("Countdown System");
    Player = scenery_detail::FindOn<game::Player>("Player Character");
    PauseSystem = scenery_detail::FindOn<game::PauseSystem>("Game Manager");
    GameStart = false;
}

void MovingBG2::Update() {
    scenery_detail::ApplyStartPauseGate(Countdown, PauseSystem, GameStart, movingspeed3);
    gameObject().Translate({-sky::Time::deltaTime() * movingspeed * movingspeed2 * movingspeed3, 0, 0});
    if (auto* p = Player.get()) {
        if (p->life > 0) {
            movingspeed2 = scenery_detail::InFastFever(*p) ? 3.5f : 1.f;
        } else {
            movingspeed = 0;
            movingspeed2 = 0;
        }
    }
}

void MovingBG2::Reflect(sky::TypeBuilder<MovingBG2>& t) {
    t.field("Countdown", &MovingBG2::Countdown)
     .field("Player", &MovingBG2::Player)
     .field("PauseSystem", &MovingBG2::PauseSystem)
     .field("movingspeed", &MovingBG2::movingspeed)
     .field("movingspeed2", &MovingBG2::movingspeed2)
     .field("movingspeed3", &MovingBG2::movingspeed3)
     .field("GameStart", &MovingBG2::GameStart);
}

}  // namespace game

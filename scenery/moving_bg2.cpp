/*
 * Moves its object first and picks the fever factor afterwards, so the factor acts one frame late
 * while the gate acts at once.
 */
#include "scenery/moving_bg2.h"

#include "platform/time.h"
#include "player/player.h"
#include "run/countdown.h"
#include "run/object_names.h"
#include "run/pause_system.h"
#include "run/play_rules.h"

namespace game {

void MovingBG2::Start() {
    Countdown = play_rules::FindOn<game::Countdown>(names::kCountdownSystem);
    Player = play_rules::FindOn<game::Player>(names::kPlayerCharacter);
    PauseSystem = play_rules::FindOn<game::PauseSystem>(names::kGameManager);
    GameStart = false;
}

void MovingBG2::Update() {
    play_rules::UpdateStartGate(movingspeed3, GameStart, Countdown.get(), PauseSystem.get(),
                                play_rules::MissingPause::Running);
    // For example, at speed 2, factor 3.5, an open gate and a 0.02 s frame, the strip moves 0.14
    // units left.
    gameObject().Translate({-sky::Time::deltaTime() * movingspeed * movingspeed2 * movingspeed3, 0, 0});
    if (auto* p = Player.get()) {
        if (p->life > 0) {
            movingspeed2 = play_rules::InFastFever(*p) ? 3.5f : 1.f;
        } else {
            // Update never sets this speed again, so the strip would stay still even if life came
            // back and the factor returned to 1.
            movingspeed = 0;
            movingspeed2 = 0;
        }
    }
}

void MovingBG2::Reflect(sky::TypeBuilder<MovingBG2>& t) {
    SKY_FIELDS(t, Countdown, Player, PauseSystem, movingspeed, movingspeed2, movingspeed3, GameStart);
}

}  // namespace game

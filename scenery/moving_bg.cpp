/*
 * Refreshes the gate, then picks a speed from life and Fever, and scales the step added to Offset
 * by both, so a change of either acts in the same frame.
 */
#include "scenery/moving_bg.h"

#include "platform/render.h"
#include "platform/time.h"
#include "player/player.h"
#include "run/countdown.h"
#include "run/game_maneger.h"
#include "run/pause_system.h"
#include "run/play_rules.h"

namespace game {

void MovingBG::Start() {
    GameStart = false;
}

void MovingBG::Update() {
    play_rules::UpdateStartGate(movingspeed3, GameStart, Countdown.get(), PauseSystem.get(),
                                play_rules::MissingPause::Running);
    // Without a player the last chosen speed stays in force.
    if (auto* p = Player.get()) {
        if (p->life > 0)
            movingspeed = play_rules::InFastFever(*p) ? 0.15f : 0.05f;
        else
            movingspeed = 0;
    }
    // At 0.05 one texture width takes 20 s; a gate of 0 holds the picture where it is.
    Offset += sky::Time::deltaTime() * movingspeed * movingspeed3;
    if (auto* r = gameObject().Get<sky::SpriteRenderer>())
        if (auto* m = r->sharedMaterial()) m->textureOffset = {Offset, 0};
}

void MovingBG::Reflect(sky::TypeBuilder<MovingBG>& t) {
    SKY_FIELDS(t,
        Player, GameManeger, PauseSystem, Countdown, GameStart, FeverEnd, Offset, movingspeed, movingspeed2,
        movingspeed3);
}

}  // namespace game

#include "scenery/new_bg.h"

#include "platform/time.h"
#include "run/game_maneger.h"
#include "scenery/scroll_rules.h"

namespace game {

void NewBG::Start() {
    GameStart = false;
}

void NewBG::Update() {
    game::Player* p = Player.get();
    // The strips take the fever factor without looking at life; life stops them below.
    if (p) Movespeed2 = scenery_detail::InFastFever(*p) ? 3.f : 1.f;
    if (scenery_detail::ApplyStartPauseGate(Countdown, PauseSystem, GameStart, Movespeed3)) Movespeed2 = 0;
    if (p) Movespeed = p->life > 0 ? kSpeed : 0.f;
    // The wrap comes before the move, so a strip standing on the limit is moved back first.
    if (gameObject().position().x <= kWrapX) gameObject().setPosition(kWrapTo);
    gameObject().Translate({-sky::Time::deltaTime() * Movespeed * Movespeed2 * Movespeed3, 0, 0});
}

void NewBG::Reflect(sky::TypeBuilder<NewBG>& t) {
    t.field("Player", &NewBG::Player)
     .field("GameManeger", &NewBG::GameManeger)
     .field("PauseSystem", &NewBG::PauseSystem)
     .field("Countdown", &NewBG::Countdown)
     .field("GameStart", &NewBG::GameStart)
     .field("FeverEnd", &NewBG::FeverEnd)
     .field("Movespeed", &NewBG::Movespeed)
     .field("Movespeed2", &NewBG::Movespeed2)
     .field("Movespeed3", &NewBG::Movespeed3);
}

}  // namespace game

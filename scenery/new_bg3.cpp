#include "scenery/new_bg3.h"

#include "platform/time.h"
#include "run/game_maneger.h"
#include "scenery/scroll_rules.h"

namespace game {

void NewBG3::Start() {
    GameStart = false;
}

void NewBG3::Update() {
    game::Player* p = Player.get();
    // The strips take the fever factor without looking at life; life stops them below.
    if (p) Movespeed2 = scenery_detail::InFastFever(*p) ? 3.f : 1.f;
    if (scenery_detail::ApplyStartPauseGate(Countdown, PauseSystem, GameStart, Movespeed3)) Movespeed2 = 0;
    if (p) Movespeed = p->life > 0 ? kSpeed : 0.f;
    // The wrap comes before the move, so a strip standing on the limit is moved back first.
    if (gameObject().position().x <= kWrapX) gameObject().setPosition(kWrapTo);
    gameObject().Translate({-sky::Time::deltaTime() * Movespeed * Movespeed2 * Movespeed3, 0, 0});
}

void NewBG3::Reflect(sky::TypeBuilder<NewBG3>& t) {
    t.field("Player", &NewBG3::Player)
     .field("GameManeger", &NewBG3::GameManeger)
     .field("PauseSystem", &NewBG3::PauseSystem)
     .field("Countdown", &NewBG3::Countdown)
     .field("GameStart", &NewBG3::GameStart)
     .field("FeverEnd", &NewBG3::FeverEnd)
     .field("Movespeed", &NewBG3::Movespeed)
     .field("Movespeed2", &NewBG3::Movespeed2)
     .field("Movespeed3", &NewBG3::Movespeed3);
}

}  // namespace game

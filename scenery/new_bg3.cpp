#include "scenery/new_bg3.h"

#include "platform/time.h"
#include "run/game_maneger.h"
#include "scenery/scroll_rules.h"

namespace game {

void NewBG3::Start() {
    GameStart = false;
}

void NewBG3::Update() { scenery_detail::StepStrip(*this); }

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

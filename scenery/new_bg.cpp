#include "scenery/new_bg.h"

#include "platform/time.h"
#include "run/game_maneger.h"
#include "scenery/scroll_rules.h"

namespace game {

void NewBG::Start() {
    GameStart = false;
}

void NewBG::Update() { scenery_detail::StepStrip(*this); }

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

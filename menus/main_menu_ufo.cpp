/*
 * Runs movetime down, then moves left until x is 570 or less; checked after each step, it can end
 * slightly past.
 */
#include "menus/main_menu_ufo.h"

#include "platform/time.h"

namespace game {

void MainMenuUFO::Update() {
    const float dt = sky::Time::deltaTime();
    movetime -= dt;
    if (movetime <= 0) {
        movetime = 0;
        gameObject().TranslateWorld({-movespeed * dt, 0, 0});
        if (gameObject().position().x <= kStopX) movespeed = 0;
    }
}

}  // namespace game

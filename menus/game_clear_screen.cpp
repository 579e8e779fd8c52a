/*
 * Hands the class's references, timers and fade levels to reflection, and does nothing else.
 */
#include "menus/game_clear_screen.h"

#include "menus/game_clear_system.h"

namespace game {

void GameClearScreen::Reflect(sky::TypeBuilder<GameClearScreen>& t) {
    SKY_FIELDS(t,
        GameClearSystem, ResultMenu, ResultMenu2, GameClearBG1, GameClearBG2, SceneChangeTime, SceneChangeTime2,
        AlphaLevel1, AlphaLevel2, GameClear);
}

}  // namespace game

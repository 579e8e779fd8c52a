/*
 * Publishes the component's references, timers, alpha levels and flag by name through the type
 * builder, each string equal to its member's name. The header only forward-declares
 * GameClearSystem, so its full type is brought in here.
 */
#include "menus/game_clear_screen.h"

#include "menus/game_clear_system.h"

namespace game {

void GameClearScreen::Reflect(sky::TypeBuilder<GameClearScreen>& t) {
    t.field("GameClearSystem", &GameClearScreen::GameClearSystem)
     .field("ResultMenu", &GameClearScreen::ResultMenu)
     .field("ResultMenu2", &GameClearScreen::ResultMenu2)
     .field("GameClearBG1", &GameClearScreen::GameClearBG1)
     .field("GameClearBG2", &GameClearScreen::GameClearBG2)
     .field("SceneChangeTime", &GameClearScreen::SceneChangeTime)
     .field("SceneChangeTime2", &GameClearScreen::SceneChangeTime2)
     .field("AlphaLevel1", &GameClearScreen::AlphaLevel1)
     .field("AlphaLevel2", &GameClearScreen::AlphaLevel2)
     .field("GameClear", &GameClearScreen::GameClear);
}

}  // namespace game

/*
 * Swaps in another set of three menu objects to show at the end of the rise; Start, Update and
 * Skip are inherited, so the timing stays that of MainMenuCam.
 */
#include "menus/main_menu_cam2.h"

#include "menus/main_menu.h"
#include "menus/scene_flow_util.h"

namespace game {

void MainMenuCam2::Reflect(sky::TypeBuilder<MainMenuCam2>& t) {
    t.field("MainMenu", &MainMenuCam2::MainMenu)
     .field("SkipButton", &MainMenuCam2::SkipButton)
     .field("movespeed", &MainMenuCam2::movespeed)
     .field("StartButton", &MainMenuCam2::StartButton)
     .op("Skip", &MainMenuCam2::Skip);
}

void MainMenuCam2::RevealTitle(game::MainMenu& menu) {
    menus::Show(menu.DiffcultySelect);
    menus::Show(menu.AchieveMenuB);
    menus::Show(menu.ResetB);
}

}  // namespace game

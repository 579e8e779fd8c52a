/*
 * Replaces only the reveal step, so the rise, the skip and the one-time end of the intro still run
 * in MainMenuCam.
 */
#include "menus/main_menu_cam2.h"

#include "menus/main_menu.h"
#include "menus/scene_flow_util.h"

namespace game {

void MainMenuCam2::Reflect(sky::TypeBuilder<MainMenuCam2>& t) {
    SKY_FIELDS(t, MainMenu, SkipButton, movespeed, StartButton);
    SKY_OPS(t, Skip);
}

void MainMenuCam2::RevealTitle(game::MainMenu& menu) {
    menus::Show(menu.DiffcultySelect);
    menus::Show(menu.AchieveMenuB);
    menus::Show(menu.ResetB);
}

}  // namespace game

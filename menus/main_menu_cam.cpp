/*
 * Raises the camera by movespeed units a second until its height reaches 0, then ends the intro
 * once: the skip button goes, and RevealTitle, which a subclass may replace, shows the menu's
 * buttons.
 */
#include "menus/main_menu_cam.h"

#include "menus/main_menu.h"
#include "menus/scene_flow_util.h"
#include "platform/time.h"
#include "run/object_names.h"

namespace game {

void MainMenuCam::Reflect(sky::TypeBuilder<MainMenuCam>& t) {
    SKY_FIELDS(t, MainMenu, SkipButton, movespeed, StartButton);
    SKY_OPS(t, Skip);
}

void MainMenuCam::Start() {
    StartButton = true;
    if (auto canvas = sky::Objects::Find(names::kCanvas); auto* g = canvas.get())
        MainMenu = g->GetRef<game::MainMenu>();
}

void MainMenuCam::Update() {
    // The rise goes on after the intro too; it is nil once movespeed has been set to 0.
    gameObject().TranslateWorld({0, movespeed * sky::Time::deltaTime(), 0});
    if (gameObject().position().y >= 0 && StartButton) {
        movespeed = 0;
        menus::Hide(SkipButton);
        if (auto* menu = MainMenu.get()) RevealTitle(*menu);
        StartButton = false;
    }
}

// Only puts the camera at height 0; the height check in Update then ends the intro, so skipping
// and waiting share one path.
void MainMenuCam::Skip() { gameObject().setPosition({-4.17f, 0, -10}); }

void MainMenuCam::RevealTitle(game::MainMenu& menu) {
    menus::Show(menu.StartB);
    menus::Show(menu.CreditB);
    menus::Show(menu.ResetB);
}

}  // namespace game

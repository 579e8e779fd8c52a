/*
 * Counts ResetTime down frame by frame and loads the opening scene at zero, but holds still
 * without a camera or once a choice is made.
 */
#include "menus/main_menu_reset.h"

#include "menus/main_menu.h"
#include "menus/main_menu_cam.h"
#include "menus/scene_changer.h"
#include "platform/input.h"
#include "platform/scene_index.h"
#include "platform/scenes.h"
#include "platform/time.h"

namespace game {

void MainMenuReset::Reflect(sky::TypeBuilder<MainMenuReset>& t) {
    SKY_FIELDS(t, MainMenuCam, ResetTime, ResetTimeOK);
}

bool MainMenuReset::ChoiceMade(const game::MainMenu& menu) {
    if (menu.EasyCountAble || menu.NormalCountAble || menu.HardCountAble || menu.UFOCountAble) return true;
    auto* changer = menu.SceneChanger.get();
    return changer && changer->FadeRequested();
}

// Update spends ResetTime itself, so the starting value is kept here for input to refill it from.
void MainMenuReset::Start() { idleLimit_ = ResetTime; }

void MainMenuReset::Update() {
    auto* cam = MainMenuCam.get();
    if (!cam) return;
    if (auto* menu = cam->MainMenu.get(); menu && ChoiceMade(*menu)) return;
    if (sky::Input::AnyInputDown()) ResetTime = idleLimit_;
    // Stays true once set, so a later change of StartButton can't stop the count.
    if (!cam->StartButton) ResetTimeOK = true;
    if (cam->StartButton && !ResetTimeOK) return;
    ResetTime -= sky::Time::deltaTime();
    if (ResetTime <= 0) sky::Scenes::LoadScene(sky::kOpeningScene);
}

}  // namespace game

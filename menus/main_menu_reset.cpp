#include "menus/main_menu_reset.h"

#include "menus/main_menu_cam.h"
#include "platform/scenes.h"
#include "platform/time.h"

namespace game {

void MainMenuReset::Reflect(sky::TypeBuilder<MainMenuReset>& t) {
    t.field("MainMenuCam", &MainMenuReset::MainMenuCam)
     .field("ResetTime", &MainMenuReset::ResetTime)
     .field("ResetTimeOK", &MainMenuReset::ResetTimeOK);
}

void MainMenuReset::Update() {
    auto* cam = MainMenuCam.get();
    if (!cam) return;
    if (!cam->StartButton) ResetTimeOK = true;
    if (cam->StartButton && !ResetTimeOK) return;
    ResetTime -= sky::Time::deltaTime();
    if (ResetTime <= 0) sky::Scenes::LoadScene(kOpeningScene);
}

}  // namespace game

// The twin of MainMenuCam whose intro opens straight on the difficulty choice instead of the
// Start button. A MainMenuCam2 is also a MainMenuCam, so the idle reset can watch either.
#pragma once
#include "menus/main_menu_cam.h"

namespace game {

class MainMenuCam2 : public MainMenuCam {
public:
    static void Reflect(sky::TypeBuilder<MainMenuCam2>& t);

protected:
    void RevealTitle(game::MainMenu& menu) override;
};

}  // namespace game

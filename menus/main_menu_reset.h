// The title's idle timer: once the camera intro has ended it runs down, and when it runs out
// the opening cut scene is loaded again at once, without the fade. Any touch, click, key or
// button starts the count over, and once a choice is on its way out of the menu (a departure
// counting down, or a fade under way) the timer stands still, so it never beats that choice.
#pragma once
#include "platform/object.h"
#include "platform/reflect.h"

namespace game {

class MainMenu;
class MainMenuCam;

class MainMenuReset : public sky::Component {
public:
    sky::Ref<game::MainMenuCam> MainMenuCam;
    float ResetTime = 0;
    bool ResetTimeOK = false;

    void Start() override;
    void Update() override;

    static void Reflect(sky::TypeBuilder<MainMenuReset>& t);

private:
    static bool ChoiceMade(const game::MainMenu& menu);
    float idleLimit_ = 0;  // the scene's ResetTime: where a touch starts the count again
};

}  // namespace game

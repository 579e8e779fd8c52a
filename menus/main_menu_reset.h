// The title's idle timer: once the camera intro has ended it runs down, and when it runs out
// the opening cut scene is loaded again at once, without the fade.
#pragma once
#include "platform/object.h"
#include "platform/reflect.h"

namespace game {

class MainMenuCam;

class MainMenuReset : public sky::Component {
public:
    sky::Ref<game::MainMenuCam> MainMenuCam;
    float ResetTime = 0;
    bool ResetTimeOK = false;

    static constexpr int kOpeningScene = 0;

    void Update() override;

    static void Reflect(sky::TypeBuilder<MainMenuReset>& t);
};

}  // namespace game

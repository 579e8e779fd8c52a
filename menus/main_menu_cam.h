// The menu camera's opening rise. Once it reaches height 0 (or is skipped there) the title's
// buttons appear.
#pragma once
#include "platform/object.h"
#include "platform/reflect.h"

namespace game {

class MainMenu;

class MainMenuCam : public sky::Component {
public:
    sky::Ref<game::MainMenu> MainMenu;
    sky::ObjectRef SkipButton;
    float movespeed = 0;
    bool StartButton = false;  // the intro is running

    void Start() override;
    void Update() override;
    void Skip();

    static void Reflect(sky::TypeBuilder<MainMenuCam>& t);

protected:
    // What the end of the intro reveals.
    virtual void RevealTitle(game::MainMenu& menu);
};

}  // namespace game

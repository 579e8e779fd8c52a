// References to the stage-clear screens, kept on the screens' root for the scene's tooling.
// It has no behaviour: GameClearSystem drives the screens.
#pragma once
#include "platform/object.h"
#include "platform/reflect.h"
#include "platform/ui.h"

namespace game {

class GameClearSystem;

class GameClearScreen : public sky::Component {
public:
    sky::Ref<game::GameClearSystem> GameClearSystem;
    sky::ObjectRef ResultMenu;
    sky::ObjectRef ResultMenu2;
    sky::Ref<sky::Image> GameClearBG1;
    sky::Ref<sky::Image> GameClearBG2;
    float SceneChangeTime = 0;
    float SceneChangeTime2 = 0;
    float AlphaLevel1 = 0;
    float AlphaLevel2 = 0;
    bool GameClear = false;

    static void Reflect(sky::TypeBuilder<GameClearScreen>& t);
};

}  // namespace game

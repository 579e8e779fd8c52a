// The opening cut scene's controller: the display request at start-up and the way on to the
// main menu.
#pragma once
#include "platform/object.h"
#include "platform/reflect.h"

namespace game {

class SceneChanger;

class CutScene : public sky::Component {
public:
    sky::Ref<game::SceneChanger> SceneChanger;

    void Awake() override;  // display set-up
    void GameStart();

    static void Reflect(sky::TypeBuilder<CutScene>& t);
};

}  // namespace game

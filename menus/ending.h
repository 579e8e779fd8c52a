// The ending scene's clock: the backdrop appears at 2 s and the closing text at 4 s; its button
// fades back to the main menu.
#pragma once
#include "platform/object.h"
#include "platform/reflect.h"

namespace game {

class SceneChanger;

class Ending : public sky::Component {
public:
    sky::Ref<game::SceneChanger> SceneChanger;
    sky::ObjectRef EndingText;
    sky::ObjectRef EndingBG;
    sky::ObjectRef ExitB;
    float EndingTime = 0;
    float AlphaLevel = 0;

    static constexpr float kBackdropTime = 2;
    static constexpr float kTextTime = 4;

    void Update() override;
    void ReturnMenu();

    static void Reflect(sky::TypeBuilder<Ending>& t);
};

}  // namespace game

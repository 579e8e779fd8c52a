/*
 * Adds up frame time and shows two objects as it passes their marks, while a separate operation
 * leads back to the menu.
 */
#include "menus/ending.h"

#include "menus/scene_changer.h"
#include "menus/scene_flow_util.h"
#include "platform/time.h"

namespace game {

void Ending::Reflect(sky::TypeBuilder<Ending>& t) {
    t.field("SceneChanger", &Ending::SceneChanger)
     .field("EndingText", &Ending::EndingText)
     .field("EndingBG", &Ending::EndingBG)
     .field("ExitB", &Ending::ExitB)
     .field("EndingTime", &Ending::EndingTime)
     .field("AlphaLevel", &Ending::AlphaLevel)
     .op("ReturnMenu", &Ending::ReturnMenu);
}

void Ending::Update() {
    EndingTime += sky::Time::deltaTime();
    // Both tests stay true once passed, so the objects are shown again every frame after 2 s and 4
    // s.
    if (EndingTime >= kBackdropTime) menus::Show(EndingBG);
    if (EndingTime >= kTextTime) menus::Show(EndingText);
}

void Ending::ReturnMenu() {
    if (auto* sc = SceneChanger.get()) sc->FadeToLevel(kMenuScene);
}

}  // namespace game

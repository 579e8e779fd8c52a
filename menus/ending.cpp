/*
 * Reveals the backdrop and then the text by a running clock, and fades to the menu on request.
 */
#include "menus/ending.h"

#include "menus/scene_changer.h"
#include "menus/scene_flow_util.h"
#include "platform/scene_index.h"
#include "platform/time.h"

namespace game {

void Ending::Reflect(sky::TypeBuilder<Ending>& t) {
    SKY_FIELDS(t, SceneChanger, EndingText, EndingBG, ExitB, EndingTime, AlphaLevel);
    SKY_OPS(t, ReturnMenu);
}

void Ending::Update() {
    EndingTime += sky::Time::deltaTime();
    // Both tests stay true once passed, so Show is called again on every later frame.
    if (EndingTime >= kBackdropTime) menus::Show(EndingBG);
    if (EndingTime >= kTextTime) menus::Show(EndingText);
}

void Ending::ReturnMenu() {
    if (auto* sc = SceneChanger.get()) sc->FadeToLevel(sky::kMenuScene);
}

}  // namespace game

/*
 * Requests the portrait display on waking and, when GameStart is called, fades to the menu scene,
 * or does nothing if no SceneChanger is set.
 */
#include "menus/cut_scene.h"

#include "menus/scene_changer.h"
#include "menus/scene_flow_util.h"
#include "platform/scene_index.h"

namespace game {

void CutScene::Reflect(sky::TypeBuilder<CutScene>& t) {
    SKY_FIELDS(t, SceneChanger);
    SKY_OPS(t, GameStart);
}

void CutScene::Awake() { menus::RequestPortraitDisplay(); }

void CutScene::GameStart() {
    if (auto* sc = SceneChanger.get()) sc->FadeToLevel(sky::kMenuScene);
}

}  // namespace game

/*
 * Requests the portrait display on waking; the GameStart operation later fades to scene 1, or does
 * nothing when no scene changer is set.
 */
#include "menus/cut_scene.h"

#include "menus/scene_changer.h"
#include "menus/scene_flow_util.h"

namespace game {

void CutScene::Reflect(sky::TypeBuilder<CutScene>& t) {
    t.field("SceneChanger", &CutScene::SceneChanger).op("GameStart", &CutScene::GameStart);
}

void CutScene::Awake() { menus::RequestPortraitDisplay(); }

void CutScene::GameStart() {
    if (auto* sc = SceneChanger.get()) sc->FadeToLevel(kMenuScene);
}

}  // namespace game

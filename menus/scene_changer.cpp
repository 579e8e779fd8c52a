#include "menus/scene_changer.h"

#include "platform/scenes.h"

namespace game {

void SceneChanger::FadeToLevel(int levelIndex) {
    levelToLoad = levelIndex;
    fadeRequested_ = true;
    sky::Scenes::PrepareScene(levelIndex);  // its pictures can be made ready during the fade
    if (auto* a = animator.get()) a->SetTrigger("Fade Out");
}

void SceneChanger::OnFadeComplete() {
    sky::Scenes::RequestGarbageCollection();
    sky::Scenes::LoadSceneAsync(levelToLoad);
}

}  // namespace game

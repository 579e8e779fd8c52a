// The fading scene loader every scene carries: a request plays the overlay's "Fade Out"
// animation, and the animation's end event loads the requested scene in the background.
#pragma once
#include "platform/animation.h"
#include "platform/object.h"
#include "platform/reflect.h"

namespace game {

class SceneChanger : public sky::Component {
public:
    sky::Ref<sky::Animator> animator;  // the full-screen fade overlay's controller
    int levelToLoad = 0;                // scene index loaded when the fade ends

    // Asks for scene `levelIndex`; a later request before the fade ends replaces it.
    void FadeToLevel(int levelIndex);
    // Bound to the end of the overlay's "Fade Out" animation.
    void OnFadeComplete();
    // A fade has been asked for in this scene: the scene is on its way out.
    bool FadeRequested() const { return fadeRequested_; }

    static void Reflect(sky::TypeBuilder<SceneChanger>& t) {
        SKY_FIELDS(t, animator, levelToLoad);
        SKY_OPS(t, FadeToLevel, OnFadeComplete);
    }

private:
    bool fadeRequested_ = false;
};

}  // namespace game

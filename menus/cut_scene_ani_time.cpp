/*
 * Runs a timer down by frame time, then holds it at zero, hiding the hint again every frame.
 */
#include "menus/cut_scene_ani_time.h"

#include "menus/scene_flow_util.h"
#include "platform/time.h"

namespace game {

void CutSceneAniTime::Update() {
    FingerAniTime -= sky::Time::deltaTime();
    if (FingerAniTime <= 0) {
        FingerAniTime = 0;
        menus::Hide(FingerAni);
    }
}

}  // namespace game

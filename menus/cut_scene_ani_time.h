// Hides the opening's pointing-finger hint once its time is up.
#pragma once
#include "platform/object.h"
#include "platform/reflect.h"

namespace game {

class CutSceneAniTime : public sky::Component {
public:
    float FingerAniTime = 0;
    sky::ObjectRef FingerAni;

    void Update() override;

    static void Reflect(sky::TypeBuilder<CutSceneAniTime>& t) {
        SKY_FIELDS(t, FingerAniTime, FingerAni);
    }
};

}  // namespace game

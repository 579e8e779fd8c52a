// The ending backdrop, fading in by a fixed step per frame up to half opacity.
#pragma once
#include "platform/object.h"
#include "platform/reflect.h"

namespace game {

class Ending;

class EndingBG : public sky::Component {
public:
    sky::Ref<game::Ending> Ending;
    float AlphaLevel = 0;

    static constexpr float kTargetAlpha = 0.5f;
    static constexpr float kAlphaStep = 0.01f;  // per frame

    void Update() override;

    static void Reflect(sky::TypeBuilder<EndingBG>& t);
};

}  // namespace game

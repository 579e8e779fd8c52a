// Fades the labels and pictures of a scrolling column in and out at the edges of a window of
// the screen, so rolling credits appear above what lies below them and vanish before what
// lies above (the ending's chicken and nest, its back button) instead of crossing it.
#pragma once
#include <unordered_map>

#include "platform/object.h"
#include "platform/reflect.h"

namespace game {

class ScrollFade : public sky::Component {
public:
    float Bottom = 460;  // canvas y (up) where the window starts
    float Top = 1130;    // and ends
    float Edge = 140;    // canvas px over which a line fades at either end

    void Start() override;
    void LateUpdate() override;

    static void Reflect(sky::TypeBuilder<ScrollFade>& t) {
        SKY_FIELDS(t, Bottom, Top, Edge);
    }

private:
    std::unordered_map<const sky::GameObject*, float> alpha_;  // each line's own opacity
};

}  // namespace game

// Keeps its object on the chicken, after everything else has moved for the frame. With
// HoldAtLowest it stops at LowestY instead of following the chicken further down, so the view
// never sinks below the street: a falling chicken drops out of a picture of the city.
#pragma once
#include "platform/object.h"
#include "platform/reflect.h"

namespace game {

class FollowCam : public sky::Component {
public:
    sky::ObjectRef Player;       // the chicken
    sky::ObjectRef PlayerTrack;  // the chicken's transform, taken at start
    bool HoldAtLowest = false;
    float LowestY = 0;

    void Start() override;
    void LateUpdate() override;

    static void Reflect(sky::TypeBuilder<FollowCam>& t) {
        SKY_FIELDS(t, Player, PlayerTrack, HoldAtLowest, LowestY);
    }
};

}  // namespace game

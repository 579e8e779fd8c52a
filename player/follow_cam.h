// Keeps its object on the chicken, after everything else has moved for the frame.
#pragma once
#include "platform/object.h"
#include "platform/reflect.h"

namespace game {

class FollowCam : public sky::Component {
public:
    sky::ObjectRef Player;       // the chicken
    sky::ObjectRef PlayerTrack;  // the chicken's transform, taken at start

    void Start() override;
    void LateUpdate() override;

    static void Reflect(sky::TypeBuilder<FollowCam>& t) {
        t.field("Player", &FollowCam::Player).field("PlayerTrack", &FollowCam::PlayerTrack);
    }
};

}  // namespace game

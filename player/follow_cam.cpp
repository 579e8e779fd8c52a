#include "player/follow_cam.h"

namespace game {

void FollowCam::Start() { PlayerTrack = Player; }

void FollowCam::LateUpdate() {
    if (auto* p = PlayerTrack.get()) {
        const sky::Vec3 at = p->position();
        gameObject().setPosition({at.x, at.y, 0});
    }
}

}  // namespace game

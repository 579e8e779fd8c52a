/*
 * Copies the tracked object's x and y in LateUpdate, with z set to 0 and an optional floor under
 * y.
 */
#include "player/follow_cam.h"

namespace game {

void FollowCam::Start() { PlayerTrack = Player; }

void FollowCam::LateUpdate() {
    if (auto* p = PlayerTrack.get()) {
        const sky::Vec3 at = p->position();
        const float y = HoldAtLowest && at.y < LowestY ? LowestY : at.y;
        gameObject().setPosition({at.x, y, 0});
    }
}

}  // namespace game

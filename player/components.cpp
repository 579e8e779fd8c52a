/*
 * Registers component types under text names and ends by calling the gauge registration with the
 * same registry, so a caller needs only this one entry point for both groups.
 */
#include "player/components.h"

#include "platform/reflect.h"
#include "player/cam_shaker.h"
#include "player/camera.h"
#include "player/follow_cam.h"
#include "player/game_over_area.h"
#include "player/gauge_components.h"
#include "player/hold_free_control.h"
#include "player/player.h"

namespace sky {

void RegisterPlayerComponents(Registry& r) {
    r.add<game::Player>("Player");
    r.add<game::GameOverArea>("GameOverArea");
    r.add<game::CamShaker>("CamShaker");
    r.add<game::FollowCam>("FollowCam");
    r.add<game::Camera>("Camera");
    r.add<game::HoldFreeControl>("HoldFreeControl");
    RegisterPlayerGaugeComponents(r);
}

}  // namespace sky

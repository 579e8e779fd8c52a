/*
 * Passes one registry through each subsystem's own register function in turn, the platform's
 * first.
 */
#include "app/register_all.h"

#include "achievements/components.h"
#include "hazards/components.h"
#include "menus/components.h"
#include "pickups/components.h"
#include "platform/reflect.h"
#include "player/components.h"
#include "run/components.h"
#include "scenery/components.h"

namespace sky {

// This function keeps no state of its own, so each new Registry needs its own call.
void RegisterAllComponents(Registry& r) {
    RegisterPlatformComponents(r);
    RegisterRunComponents(r);
    RegisterPlayerComponents(r);
    RegisterHazardComponents(r);
    RegisterPickupComponents(r);
    RegisterSceneryComponents(r);
    RegisterMenuComponents(r);
    RegisterAchievementComponents(r);
}

}  // namespace sky

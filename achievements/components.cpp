#include "achievements/components.h"

#include "platform/reflect.h"

namespace sky {

void RegisterAchievementComponents(Registry& r) {
    (void)r;
}

}  // namespace sky

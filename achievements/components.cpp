#include "achievements/components.h"

#include "achievements/achievement_counter.h"
#include "achievements/achievement_system2.h"
#include "platform/reflect.h"

namespace sky {

void RegisterAchievementComponents(Registry& r) {
    r.add<game::AchievementCounter>("AchievementCounter");
    r.add<game::AchievementSystem2>("AchievementSystem2");
}

}  // namespace sky

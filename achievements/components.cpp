/*
 * Adds the achievement components to the registry, each class under a text name.
 */
#include "achievements/components.h"

#include "achievements/achievement_counter.h"
#include "achievements/achievement_image_system.h"
#include "achievements/achievement_menu_counter.h"
#include "achievements/achievement_scroll.h"
#include "achievements/achievement_system.h"
#include "achievements/achievement_system2.h"
#include "achievements/google_play.h"
#include "achievements/google_play_games_mgr.h"
#include "achievements/gpgs_mng.h"
#include "platform/reflect.h"

namespace sky {

void RegisterAchievementComponents(Registry& r) {
    // The name is given by hand and is not derived from the class, so renaming a class does not
    // change the name it is registered under. A new component needs its own include and its own
    // line here.
    r.add<game::AchievementCounter>("AchievementCounter");
    r.add<game::AchievementSystem2>("AchievementSystem2");
    r.add<game::AchievementMenuCounter>("AchievementMenuCounter");
    r.add<game::AchievementImageSystem>("AchievementImageSystem");
    r.add<game::AchievementSystem>("AchievementSystem");
    r.add<game::AchievementScroll>("AchievementScroll");
    r.add<game::GooglePlayGamesMgr>("GooglePlayGamesMgr");
    r.add<game::GPGSMng>("GPGSMng");
    r.add<game::GooglePlay>("GooglePlay");
}

}  // namespace sky

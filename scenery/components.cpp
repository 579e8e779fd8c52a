#include "scenery/components.h"

#include "platform/reflect.h"
#include "scenery/moving_bg.h"
#include "scenery/player_sound.h"
#include "scenery/sound_manager.h"

namespace sky {

void RegisterSceneryComponents(Registry& r) {
    r.add<game::MovingBG>("MovingBG");
    r.add<game::SoundManager>("SoundManager");
    r.add<game::PlayerSound>("PlayerSound");
}

}  // namespace sky

/*
 * Enters the scenery components in the registry, each under a text name. EndlessStrip has no entry
 * of its own, being only the base of NewBG and NewBG3.
 */
#include "scenery/components.h"

#include "platform/reflect.h"
#include "scenery/bg_changer.h"
#include "scenery/bg_spawner.h"
#include "scenery/cue_sound.h"
#include "scenery/effect_time.h"
#include "scenery/moving_bg.h"
#include "scenery/moving_bg2.h"
#include "scenery/music_manager.h"
#include "scenery/new_bg.h"
#include "scenery/new_bg2.h"
#include "scenery/new_bg3.h"
#include "scenery/new_bg_changer.h"
#include "scenery/new_bg_spawner.h"
#include "scenery/player_sound.h"
#include "scenery/sound_manager.h"

namespace sky {

void RegisterSceneryComponents(Registry& r) {
    // The text is independent of the C++ class name: renaming a class leaves it as it is, and
    // whatever refers to a component by its registered name depends on this text.
    r.add<game::MovingBG>("MovingBG");
    r.add<game::MovingBG2>("MovingBG2");
    r.add<game::NewBG>("NewBG");
    r.add<game::NewBG2>("NewBG2");
    r.add<game::NewBG3>("NewBG3");
    r.add<game::BGSpawner>("BGSpawner");
    r.add<game::NewBGSpawner>("NewBGSpawner");
    r.add<game::BGChanger>("BGChanger");
    r.add<game::NewBGChanger>("NewBGChanger");
    r.add<game::MusicManager>("MusicManager");
    r.add<game::SoundManager>("SoundManager");
    r.add<game::PlayerSound>("PlayerSound");
    r.add<game::EffectTime>("EffectTime");
    r.add<game::CueSound>("CueSound");
}

}  // namespace sky

/*
 * Reflects the strip through the field list it shares in EndlessStrip.
 */
#include "scenery/new_bg.h"

#include "player/player.h"
#include "run/countdown.h"
#include "run/game_maneger.h"
#include "run/pause_system.h"

namespace game {

void NewBG::Reflect(sky::TypeBuilder<NewBG>& t) { ReflectStrip(t); }

}  // namespace game

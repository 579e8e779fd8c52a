/*
 * Reflects its fields through ReflectStrip, which needs the included component types complete.
 */
#include "scenery/new_bg3.h"

#include "player/player.h"
#include "run/countdown.h"
#include "run/game_maneger.h"
#include "run/pause_system.h"

namespace game {

void NewBG3::Reflect(sky::TypeBuilder<NewBG3>& t) { ReflectStrip(t); }

}  // namespace game

/*
 * Every call goes straight to the settings store, with no cached copy; a key never stored reads as
 * off.
 */
#include "run/play_options.h"

#include "platform/settings.h"

namespace game::play_options {

bool HoldFree() { return sky::Settings::GetInt(kHoldFreeKey, 0) != 0; }
void SetHoldFree(bool on) { sky::Settings::SetInt(kHoldFreeKey, on ? 1 : 0); }
bool AssistSpeed() { return sky::Settings::GetInt(kAssistSpeedKey, 0) != 0; }
void SetAssistSpeed(bool on) { sky::Settings::SetInt(kAssistSpeedKey, on ? 1 : 0); }

}  // namespace game::play_options

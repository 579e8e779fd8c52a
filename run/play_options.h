// The player's play options, kept in the settings store (0 or 1) and set in the options panel:
//
// - hold-free control: a tap starts the hover (or the Fever rise) and the next tap lets go, for
//   players who cannot hold a button (player/hold_free_control.h);
// - the assist speed: the game plays at 75 % of its speed (platform/display.h's game speed),
//   shown on the HUD; a run played at it is assisted and goes on no board.
//
// A recorded run carries both values in its header (app/run_rules.cpp), so its replay plays the
// same way.
#pragma once

namespace game::play_options {

inline constexpr const char* kHoldFreeKey = "skyhen.play.holdFree";
inline constexpr const char* kAssistSpeedKey = "skyhen.play.assistSpeed";
inline constexpr int kAssistPercent = 75;

bool HoldFree();
void SetHoldFree(bool on);
bool AssistSpeed();
void SetAssistSpeed(bool on);

}  // namespace game::play_options

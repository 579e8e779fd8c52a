// Keys that the game's rules read directly (everything else reaches the game through buttons).
#pragma once
#include <string_view>

namespace sky {

// Down, Left, Right and Enter (with Up) move through and confirm panels such as the options;
// a gamepad's d-pad gives the four directions.
enum class Key { Back, O, Space, Up, W, F, P, M, F3, F11, F12, Down, Left, Right, Enter, Count };

namespace Input {
// The key went down in this frame.
bool GetKeyDown(Key k);
// The key is held.
bool GetKey(Key k);
// Someone touched the screen, clicked, or pressed a key or a gamepad button in this frame,
// whether or not a control or a rule took it (idle timers start over on it).
bool AnyInputDown();
// The device can give a short vibration (a phone's browser): the game asks for one on a hit and
// as Fever starts, unless the player turned it off (kVibrationKey).
bool CanVibrate();
// Name used by scripts and recordings ("Escape" is the Back key); Key::Count when unknown.
Key KeyFromName(std::string_view name);
const char* KeyName(Key k);
}  // namespace Input

// The player's choice of a short vibration on a hit and as Fever starts, where the device has
// one (a phone's browser), kept in the settings store: 1 on (the default), 0 off.
inline constexpr const char* kVibrationKey = "skyhen.input.vibration";

}  // namespace sky

// Keys that the game's rules read directly (everything else reaches the game through buttons).
#pragma once
#include <string_view>

namespace sky {

enum class Key { Back, O, Space, Up, W, F, P, M, F3, F11, F12, Count };

namespace Input {
// The key went down in this frame.
bool GetKeyDown(Key k);
// The key is held.
bool GetKey(Key k);
// Name used by scripts and recordings ("Escape" is the Back key); Key::Count when unknown.
Key KeyFromName(std::string_view name);
const char* KeyName(Key k);
}  // namespace Input

}  // namespace sky

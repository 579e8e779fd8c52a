// The browser page's side of the program: where the page reads the running game and hears of
// its first frame. Built only for the browser (Emscripten); elsewhere these do nothing.
#pragma once

namespace sky {

class Engine;

// Called by the host before each frame: remembers the engine for the page's probe and tells the
// page when the first frame is under way.
void WebBeforeFrame(Engine& engine);

}  // namespace sky

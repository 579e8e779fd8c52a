// The host loop that drives the window: the desktop's own loop, or the browser's main loop
// (emscripten_set_main_loop) calling the window's step once per animation frame, which runs
// the game frames due by the clock. Also where the browser page
// reads the running game (its test hook) and hears of its first frame.
#pragma once

namespace sky {

class Engine;
struct WindowOptions;

// Runs the window session to its end on the desktop and returns its exit status. In a browser
// it hands the session to the page's main loop and never returns: main() stays where it is, so
// everything it holds lives on while the page runs the frames.
int RunHostLoop(Engine& engine, const WindowOptions& options);

// Called before each frame: remembers the engine for the page's probe and tells the page when
// the first frame is under way. Does nothing outside a browser.
void WebBeforeFrame(Engine& engine);

}  // namespace sky

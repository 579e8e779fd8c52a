// The windowed backend: an SDL2 window showing the 700 x 1280 canvas letterboxed, paced at the
// game's 60 frames a second, with keyboard, mouse, touch and gamepad input, SDL_mixer sound,
// screenshots (F12), a debug overlay (F3) and a full-screen toggle (F11).
#pragma once
#include <functional>
#include <string>

namespace sky {

class Engine;

struct WindowOptions {
    int scene = 0;            // scene loaded at start (0 the opening cut scene)
    long frames = -1;         // stop after this many frames; -1 runs until the window closes
    std::string record;       // when set, the session's input is written here (headless script format)
    std::string replay;       // a recorded session shown in the window: its input at its frames, at its frame times
    bool fullscreen = false;  // start full screen (F11 toggles either way)
    // Runs before every frame's input is handed to the engine: the hook an autoplay pilot uses.
    std::function<void(Engine&)> beforeFrame;
};

// Opens the window and runs the game until it is closed or the game quits. Exit status: 0 done,
// 1 no display (one line on stderr saying how to run headless) or the scene did not load.
int RunWindow(Engine& engine, const WindowOptions& options);

}  // namespace sky

// The windowed backend: an SDL2 window showing the 700 x 1280 canvas letterboxed, paced at the
// game's 60 frames a second, with keyboard, mouse, touch and gamepad input, SDL_mixer sound,
// screenshots (F12), a debug overlay (F3) and a full-screen toggle (F11).
#pragma once
#include <functional>
#include <memory>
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

// A session in the window, one frame per call of Step, for whatever loop drives it: the desktop
// loop below, or a browser's main loop calling Step on each animation frame.
class GameWindow {
public:
    GameWindow(Engine& engine, const WindowOptions& options);
    ~GameWindow();
    GameWindow(const GameWindow&) = delete;
    GameWindow& operator=(const GameWindow&) = delete;

    // Opens the window, starts the sound and loads the first scene. False when the session
    // cannot start; Finish() then gives the exit status (the reason is already on stderr).
    bool Start();
    // One call of the host: the window's events, the game frames due since the last call (60
    // a second of real time: none when the host calls early, as a 120 Hz screen does, several
    // after a slow one), then drawing and presenting once if any ran. It never waits for the
    // next call (only a vsync'd present may hold it). False once the session is over: the
    // window closed, the game quit, the frame count or the replay reached its end.
    bool Step();
    // The same at `now`, seconds on the host's own clock (a browser's animation-frame time).
    bool Step(double now);
    // For the desktop loop, between steps: sleeps until about a millisecond before the next
    // frame is due (at once when vsync paces the frames).
    void WaitForNextFrame();
    // Ends the session (the game's quit notice, the recording closed, the sound stopped) and
    // returns the exit status: 0 done, 1 no display (one line on stderr saying how to run
    // headless) or the scene did not load, 2 a recording or replay file could not be used.
    int Finish();

    class Impl;

private:
    std::unique_ptr<Impl> impl_;
};

// The desktop loop: Start, then Step and WaitForNextFrame until the session is over, then
// Finish. Returns Finish's exit status.
int RunWindow(Engine& engine, const WindowOptions& options);

}  // namespace sky

// The display: requested resolution, target frame rate, and quitting.
#pragma once

namespace sky {

namespace Display {
void SetResolution(int width, int height, bool fullscreen);
void SetTargetFrameRate(int fps);
int targetFrameRate();
void requestedResolution(int& width, int& height, bool& fullscreen);
// Ends the application after this frame (the quit notice is sent first).
void Quit();
bool quitRequested();

// The player's display choices, kept in the settings store (0 or 1). The window follows the
// full-screen key whenever it changes (F11 writes it too); reduced motion means no camera shake
// and no fast blinking.
inline constexpr const char* kFullscreenKey = "skyhen.display.fullscreen";
inline constexpr const char* kReducedMotionKey = "skyhen.display.reducedMotion";
// Whether the game is shown full screen: what the window reports, or with no window the
// stored choice.
bool fullscreen();
void SetFullscreen(bool on);
bool reducedMotion();
void SetReducedMotion(bool on);

// How fast the game plays against real time: an assist for players who need more time, 0.75
// runs 45 of the game's frames in each second instead of 60. Each frame stays the same 1/60 s
// of game time, so every rule and a recording's replay play out exactly as at full speed; only
// the window's pace changes (a headless run steps as fast as it can whatever this says). Each
// scene starts at 1 and asks for its own.
void SetGameSpeed(float speed);
float gameSpeed();
}  // namespace Display

}  // namespace sky

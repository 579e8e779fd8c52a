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
}  // namespace Display

}  // namespace sky

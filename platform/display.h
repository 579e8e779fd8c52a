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
}  // namespace Display

}  // namespace sky

// A window destroyed from outside the game (a task manager, `xdotool windowclose`) must end the
// game like a closed window does, with the quit-time save. On X11 the requests that follow such
// a loss fail with BadWindow or BadDrawable, and Xlib's default answer is to print the error and
// exit on the spot. The guard answers those errors itself: the first one about the game's own
// window marks it lost, and the frame loop then quits through its normal path.
//
// A lost connection to the X server itself (the server killed, an ssh tunnel dropped) cannot be
// lived through: Xlib ends the program when its handler returns. The guard's handler runs the
// quit-time save first, then ends the game with one line and status 1.
#pragma once
#include <functional>

struct SDL_Window;

namespace sky::sdl {

// Watches `window` (X11 only; a window on any other video driver is left alone). Call after
// the window and its renderer exist; the guard stays for the rest of the process.
void GuardAgainstWindowLoss(SDL_Window* window);

// What to run when the connection to the display is lost, before the program ends: the
// session's quit-time save. Replaces the one given before.
void SaveOnDisplayLoss(std::function<void()> save);

// True once the watched window is known to be gone.
bool WindowLost();

// Call after destroying the window, before the video subsystem quits: when the window was lost,
// waits for the errors its destruction raises while the guard still answers them (SDL puts
// Xlib's default handler back just before it closes the display). Does nothing after the first
// call.
void SettleWindowLoss();

}  // namespace sky::sdl

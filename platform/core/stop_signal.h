// A request from outside the game to end the session the way quitting does, with the quit-time
// save: a signal the program caught (app/signals.h). The frame loops, the window's and the
// headless runner's, look at it once a frame and end as they do on a quit.
#pragma once

namespace sky {

// Safe to call from a signal handler.
void RequestStop(int signal);
// The signal that asked, or 0.
int StopRequested();

}  // namespace sky

// TERM, INT, HUP and QUIT (a `kill`, Ctrl-C, a closed terminal or a dropped ssh session,
// Ctrl-\) end the game the way closing it does: the frame loop stops before its next frame and
// the run is saved, in the window and headless alike. A second one while that happens ends the
// program at once.
#pragma once

namespace sky {

// Call first thing, before the window's libraries set up handlers of their own.
void CatchStopSignals();

// Called with the session's exit status once it has ended and saved. When a signal ended it,
// says so and ends the process as that signal does (QUIT, which would dump core, with status
// 131); otherwise returns `status`.
int EndAfterSignal(int status);

}  // namespace sky

// The program: reads the command line, builds the engine and hands it to a backend.
#pragma once

namespace sky {

// Returns the process exit status: 0 done, 1 could not start (or a scene did not load),
// 2 a wrong command-line flag or a script error.
int RunSkyhen(int argc, char** argv);

}  // namespace sky

/*
 * Keeps the last signal passed in, for frame loops to poll.
 */
#include "platform/core/stop_signal.h"

#include <csignal>

namespace sky {

namespace {
volatile std::sig_atomic_t requested = 0;
}

void RequestStop(int signal) { requested = signal; }

int StopRequested() { return requested; }

}  // namespace sky

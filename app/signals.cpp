#include "app/signals.h"

#include <signal.h>
#include <unistd.h>

#include <cstdlib>
#include <iostream>

#include "platform/core/stop_signal.h"

namespace sky {

namespace {

struct StopSignal {
    int number;
    const char* name;
};
constexpr StopSignal kStopSignals[] = {{SIGTERM, "SIGTERM"}, {SIGINT, "SIGINT"}, {SIGHUP, "SIGHUP"}, {SIGQUIT, "SIGQUIT"}};

[[maybe_unused]] void OnStopSignal(int sig) {
    if (StopRequested()) {
        // Asked again while the game saves: now, as the signal would have without the game.
        ::signal(sig, SIG_DFL);
        ::raise(sig);
        return;
    }
    RequestStop(sig);
}

}  // namespace

void CatchStopSignals() {
#ifndef __EMSCRIPTEN__
    struct sigaction sa {};
    sa.sa_handler = OnStopSignal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    for (const StopSignal& s : kStopSignals) {
        // A signal the caller chose to ignore (nohup) stays ignored.
        struct sigaction before {};
        if (::sigaction(s.number, nullptr, &before) == 0 && before.sa_handler == SIG_IGN) continue;
        ::sigaction(s.number, &sa, nullptr);
    }
#endif
}

int EndAfterSignal(int status) {
    int sig = StopRequested();
    if (sig == 0) return status;
    std::cout.flush();
    const char* name = "a signal";
    for (const StopSignal& s : kStopSignals)
        if (s.number == sig) name = s.name;
    std::cerr << "skyhen: ended by " << name << ", saving first as a quit does\n";
    std::cerr.flush();
    if (sig == SIGQUIT) return 128 + SIGQUIT;
    ::signal(sig, SIG_DFL);
    ::raise(sig);
    return 128 + sig;  // not reached
}

}  // namespace sky

// Recorded runs for the tests of the verifier and the service: a short run of the play scene
// played as a client plays it, with a RunRecorder armed before the scene loads.
#pragma once
#include <cstdint>
#include <string>

#include "platform/headless/run_recorder.h"

namespace sky::test {

struct ShortRun {
    int taps = 12;        // taps of the jump control, one every `every` frames after the count
    int every = 45;
    bool tutorialSeen = true;  // stored, so the run starts with the count
    bool assistSpeed = false;  // the assist speed chosen: an assisted run
};

// Plays one run of the ticket's mode to its end (the chicken falls once the taps stop) and
// returns its recording; a test failure and an empty recording when it does not end.
RecordedRun RecordShortRun(const RunTicket& ticket, const ShortRun& how = {});

}  // namespace sky::test

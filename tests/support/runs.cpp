/*
 * Plays one scripted run in a fresh harness: settings are stored and the recorder armed before the
 * scene loads, then timed taps are sent until recording stops.
 */
#include "support/runs.h"

#include <gtest/gtest.h>

#include "app/run_rules.h"
#include "platform/core/settings_store.h"
#include "run/game_maneger.h"
#include "run/play_options.h"
#include "support/harness.h"

namespace sky::test {

RecordedRun RecordShortRun(const RunTicket& ticket, const ShortRun& how) {
    Harness h;
    if (how.tutorialSeen) h.engine().settings().Set(game::GameManeger::kTutorialKey, 1);
    if (how.assistSpeed) h.engine().settings().Set(game::play_options::kAssistSpeedKey, 1);
    RunRecorder runs(h.engine(), GameRunRules());
    std::string error;
    if (!runs.Arm(ticket, error)) {
        ADD_FAILURE() << error;
        return {};
    }
    if (!h.LoadScene(runs.rules().SceneOf(ticket.mode))) return {};
    constexpr int kCount = 200;  // the start count, and a little more
    // The cap of 36,000 frames is ten minutes of play, so a run that never ends still returns and
    // is reported below.
    for (long f = 0; runs.recording() && f < 60 * 60 * 10; ++f) {
        long t = f - kCount;
        // With the defaults the taps span 12 * 45 = 540 frames: presses fall on frames 200, 245
        // and so on to 695, each released 8 frames later. `every` must exceed 8, or no remainder
        // would ever equal 8.
        if (t >= 0 && t < how.taps * how.every) {
            if (t % how.every == 0) h.Press("Canvas/Jump Button");
            if (t % how.every == 8) h.Release("Canvas/Jump Button");
        }
        h.Step();
    }
    auto done = runs.TakeRuns();
    if (done.size() != 1 || !done[0].problem.empty()) {
        ADD_FAILURE() << "the short run did not end: " << (done.empty() ? "no run" : done[0].problem);
        return {};
    }
    return done[0];
}

}  // namespace sky::test

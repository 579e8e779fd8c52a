// Runs of a session, recorded so that a fresh engine plays each of them the same way.
//
// A run is one play of a play scene, from the load of its scene to its end (the run lost, or
// the stage cleared). A service issues each run a ticket (its id, seed and mode); armed with a
// ticket, the recorder starts the run when the ticket's scene next loads, mid-session as much
// as at start-up: it reseeds the game's one generator with the issued seed before any object of
// the scene is made, and writes a recording of its own whose frames count from the run's first
// frame and whose header (platform/headless/recording.h) names everything else that shapes the
// run. When the run ends the recording is complete and waits in TakeRuns.
//
//   RunRecorder runs(engine, GameRunRules());      // app/run_rules.h
//   runs.Arm({"9f2c...", 4242, "main"});            // before the menu's fade ends
//   ... frames ...
//   for (RecordedRun& r : runs.TakeRuns())
//       if (r.problem.empty()) Submit(r.ticket.run, r.recording);
//
// Every input line the engine is told of (Engine::ReportInput) goes into the run, whichever
// backend or pilot made it. The recorder attaches itself to the engine as its run observer for
// as long as it lives.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/core/engine.h"
#include "platform/headless/recording.h"

namespace sky {

// Longest recording of one run, and longest play it may hold.
constexpr std::size_t kMaxRunRecordingBytes = 1u << 20;
constexpr float kMaxRunPlaySeconds = 60 * 60;

// Where a run stands, as the game sees it between frames.
struct RunOutcome {
    bool ended = false;
    std::string how;  // "lost" or "cleared", once ended
    int score = 0;
    bool assisted = false;  // help was used (the refill key, the assist speed): no board takes it
};

// What a run is, as the game defines it (app/run_rules.h has the game's).
struct RunRules {
    int rulesVersion = 0;
    std::vector<std::pair<std::string, int>> modes;  // each mode and the scene it plays
    std::vector<std::string> storedKeys;             // stored values a run reads
    std::function<RunOutcome(Engine&)> outcome;

    // The scene of `mode`, or -1 when the game has no such mode.
    int SceneOf(std::string_view mode) const;
    // Whether some mode plays `scene`.
    bool IsRunScene(int scene) const;
};

// A run as the service issued it.
struct RunTicket {
    std::string run;
    uint64_t seed = 0;
    std::string mode;
};

struct RecordedRun {
    RunTicket ticket;
    // The whole recording: header, input lines, end mark and quit. Complete only when `problem`
    // is empty; otherwise what there was of it (empty for a ticket that never started).
    std::string recording;
    RunOutcome outcome;
    long frames = 0;
    std::string problem;  // why this run cannot be submitted, when it cannot
};

class RunRecorder final : public RunObserver {
public:
    RunRecorder(Engine& engine, RunRules rules);
    ~RunRecorder() override;
    RunRecorder(const RunRecorder&) = delete;
    RunRecorder& operator=(const RunRecorder&) = delete;

    // The next load of the ticket's scene starts its run. A ticket not yet started is replaced
    // (and comes back from TakeRuns with a problem). False with `error` for a ticket the game
    // cannot play (an id or mode it cannot carry).
    bool Arm(const RunTicket& ticket, std::string& error);
    // Forgets a ticket not yet started.
    void Disarm();
    bool armed() const { return armed_; }
    bool recording() const { return recording_; }
    // The ticket armed or being played, or null.
    const RunTicket* ticket() const { return armed_ || recording_ ? &ticket_ : nullptr; }
    // Frames of the run so far (0 when none is being recorded).
    long framesSoFar() const;

    // Runs that ended since the last call, and tickets that will not be played (another play
    // scene loaded, a run left before its end, a replaced ticket), oldest first.
    std::vector<RecordedRun> TakeRuns();

    const RunRules& rules() const { return rules_; }

    // RunObserver
    void SceneLoading(int index, long firstFrame) override;
    void FrameEnded(long frame) override;
    void InputLine(long frame, const std::string& line) override;

private:
    void Start(int scene, long firstFrame);
    void Stop(std::string problem, RunOutcome outcome = {});

    Engine& engine_;
    RunRules rules_;
    RunTicket ticket_;
    bool armed_ = false;
    bool recording_ = false;
    long start_ = 0;      // the engine frame that is the run's frame 0
    float clock_ = 0;     // the engine's clock when the run began
    std::string text_;
    std::vector<RecordedRun> done_;
};

// The header a run recording starts with: the ticket, the rules' version, and what the engine
// and the store hold now, just before the run's scene is made.
RecordingHeader RunHeader(Engine& engine, const RunRules& rules, const RunTicket& ticket, int scene);

// Brings a fresh engine to where a run recording's session stood when the run began: its
// clock, time scale and stored values (the seed is the engine's own, from its configuration).
// Call before the scene loads.
void ApplyRunHeader(Engine& engine, const RecordingHeader& header);

struct Script;

// A run recording played in a fresh engine.
struct RunReplay {
    int status = 0;      // RunHeadless's: 0 played, 1 the scene did not load, 2 a line failed
    std::string error;   // what RunHeadless said, when it failed
    RunOutcome outcome;  // after the last frame played
    long frames = 0;     // frames played
    bool ended = false;  // the run ended, after the last frame played
};

// Plays `recording` (read whole, with its header) in `engine`, which was made for it: fresh,
// with the recording's seed and, for a store, one of its own. Stops when the run ends or the
// recording does, whichever comes first. `afterFrame` (may be empty) sees every frame played.
RunReplay ReplayRun(Engine& engine, const Script& recording, const RunRules& rules,
                    const std::function<void(Engine&)>& afterFrame = {});

}  // namespace sky

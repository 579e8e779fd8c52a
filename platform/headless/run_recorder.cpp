/*
 * Cuts single runs out of a longer session and plays them back. An armed ticket waits until
 * SceneLoading sees its scene; Start then reseeds the engine and opens the text with a header,
 * InputLine adds input with frames counted from the run's first, and FrameEnded asks the game's
 * rules whether the run is over. Finished and failed runs alike pass through Stop into a list that
 * TakeRuns empties. ReplayRun goes the other way: it restores what the header names and lets
 * RunHeadless play the lines under the same rules.
 */
#include "platform/headless/run_recorder.h"

#include <sstream>

#include "platform/core/settings_store.h"
#include "platform/headless/runner.h"
#include "platform/headless/script.h"

namespace sky {

int RunRules::SceneOf(std::string_view mode) const {
    for (auto& [name, scene] : modes)
        if (name == mode) return scene;
    return -1;
}

bool RunRules::IsRunScene(int scene) const {
    for (auto& [name, s] : modes)
        if (s == scene) return true;
    return false;
}

RecordingHeader RunHeader(Engine& engine, const RunRules& rules, const RunTicket& ticket, int scene) {
    RecordingHeader h;
    h.seed = ticket.seed;
    h.scene = scene;
    h.mode = ticket.mode;
    h.run = ticket.run;
    h.rules = rules.rulesVersion;
    h.clock = engine.realtimeSinceStartup();
    h.timeScale = engine.timeScale();
    // Only the values the store holds: a key it lacks reads as each reader's own default.
    for (const std::string& key : rules.storedKeys)
        if (engine.settings().Has(key)) h.stored.emplace_back(key, engine.settings().Get(key, 0));
    return h;
}

void ApplyRunHeader(Engine& engine, const RecordingHeader& header) {
    if (header.clock) engine.ContinueClock(*header.clock);
    if (header.timeScale) engine.SetTimeScale(*header.timeScale);
    for (auto& [key, value] : header.stored) engine.settings().Set(key, value);
}

RunReplay ReplayRun(Engine& engine, const Script& recording, const RunRules& rules,
                    const std::function<void(Engine&)>& afterFrame) {
    RunReplay r;
    {
        // This scope closes before RunHeadless opens its own. The header is applied first because
        // RunHeadless loads the scene, whose objects may read the clock and stored values as they
        // are made.
        EngineScope scope(engine);
        ApplyRunHeader(engine, recording.header);
    }
    HeadlessOptions o;
    o.scene = recording.header.scene.value_or(-1);
    o.replayScript = &recording;
    o.afterFrame = [&](Engine& e) {
        ++r.frames;
        if (afterFrame) afterFrame(e);
        // Read anew after each frame, so a recording that runs out before the run ends still
        // leaves the outcome of its last frame. Without an outcome function the run never counts
        // as ended.
        r.outcome = rules.outcome ? rules.outcome(e) : RunOutcome{};
        r.ended = r.outcome.ended;
        // False tells RunHeadless to stop, so lines after the run's end are not played.
        return !r.ended;
    };
    std::ostringstream out, err;
    r.status = RunHeadless(engine, o, out, err);
    r.error = err.str();
    while (!r.error.empty() && r.error.back() == '\n') r.error.pop_back();
    return r;
}

RunRecorder::RunRecorder(Engine& engine, RunRules rules) : engine_(engine), rules_(std::move(rules)) {
    engine_.SetRunObserver(this);
}

RunRecorder::~RunRecorder() {
    // Detaches only if still attached, so that another observer set in the meantime stays in
    // place.
    if (engine_.runObserver() == this) engine_.SetRunObserver(nullptr);
}

bool RunRecorder::Arm(const RunTicket& ticket, std::string& error) {
    if (!ValidRunId(ticket.run)) {
        error = "a run id is letters, digits, '-' and '_', at most " + std::to_string(kMaxRunIdLength);
        return false;
    }
    if (rules_.SceneOf(ticket.mode) < 0) {
        error = "the game has no mode '" + ticket.mode.substr(0, kMaxModeLength) + "'";
        return false;
    }
    // The replaced ticket is handed back with an empty recording and a problem, so whoever armed
    // it learns that it was not played.
    if (armed_) done_.push_back({ticket_, {}, {}, 0, "another ticket took its place before its run began"});
    ticket_ = ticket;
    armed_ = true;
    return true;
}

void RunRecorder::Disarm() { armed_ = false; }

long RunRecorder::framesSoFar() const { return recording_ ? engine_.frameCount() - start_ : 0; }

std::vector<RecordedRun> RunRecorder::TakeRuns() { return std::exchange(done_, {}); }

void RunRecorder::SceneLoading(int index, long firstFrame) {
    // A scene that loads while a run goes on ends it unfinished (a restart, a quit).
    if (recording_) Stop("the run was left before its end");
    if (!armed_) return;
    // A scene that no mode plays, such as a menu, matches neither branch and leaves the ticket
    // armed.
    if (index == rules_.SceneOf(ticket_.mode)) {
        Start(index, firstFrame);
    } else if (rules_.IsRunScene(index)) {
        armed_ = false;
        done_.push_back({ticket_, {}, {}, 0,
                         "issued for " + ticket_.mode + ", but scene " + std::to_string(index) + " was played"});
    }
}

void RunRecorder::Start(int scene, long firstFrame) {
    // One ticket starts one run: loading the scene again needs a new Arm.
    armed_ = false;
    recording_ = true;
    start_ = firstFrame;
    // Before any object of the scene is made, as a fresh engine seeded so would be.
    engine_.SeedRandom(ticket_.seed);
    RecordingHeader h = RunHeader(engine_, rules_, ticket_, scene);
    clock_ = *h.clock;
    text_ = h.Line() + "\n";
}

void RunRecorder::InputLine(long frame, const std::string& line) {
    // Input from before the run's first frame is not part of it. With start_ at 500, a line at
    // engine frame 512 is written as frame 12.
    if (!recording_ || frame < start_) return;
    text_ += std::to_string(frame - start_);
    text_ += ' ';
    text_ += line;
    text_ += '\n';
    if (text_.size() > kMaxRunRecordingBytes) Stop("its recording grew over 1 MB");
}

void RunRecorder::FrameEnded(long frame) {
    if (!recording_ || frame < start_) return;
    RunOutcome o = rules_.outcome ? rules_.outcome(engine_) : RunOutcome{};
    if (o.ended) {
        // The count includes the frame just ended: a run from 500 to 599 gives 100. Its frames are
        // 0 to 99, so the quit at 100 lets a replay play them all before it stops.
        RunEndMark mark{frame - start_ + 1, o.score, o.how, o.assisted};
        text_ += RunEndLine(mark) + "\n" + std::to_string(mark.frame) + " quit\n";
        Stop({}, o);
        return;
    }
    // Measured on the engine's clock from the value the header recorded, and reached only when
    // this frame did not end the run.
    if (engine_.realtimeSinceStartup() - clock_ > kMaxRunPlaySeconds) Stop("the run went past 60 minutes of play", o);
}

void RunRecorder::Stop(std::string problem, RunOutcome outcome) {
    recording_ = false;
    RecordedRun r;
    r.ticket = ticket_;
    // Taking the text also empties it for the next run. A stopped run keeps its partial text,
    // without end mark or quit line.
    r.recording = std::exchange(text_, {});
    r.outcome = std::move(outcome);
    r.frames = engine_.frameCount() - start_ + (problem.empty() ? 1 : 0);
    r.problem = std::move(problem);
    done_.push_back(std::move(r));
}

}  // namespace sky

// A run recorded in the middle of a session (the menu first, then the run) plays the same way
// in a fresh engine loaded straight into the run's scene.
#include <gtest/gtest.h>

#include <sstream>
#include <vector>

#include "app/autoplay.h"
#include "app/register_all.h"
#include "app/run_rules.h"
#include "platform/core/settings_store.h"
#include "platform/core/world.h"
#include "platform/core/state_hash.h"
#include "platform/display.h"
#include "platform/headless/run_recorder.h"
#include "platform/headless/runner.h"
#include "platform/headless/script.h"
#include "run/play_options.h"
#include "support/harness.h"

namespace sky {
namespace {

// The recorder, and the run's hash at the end of each of its frames.
class Watch final : public RunObserver {
public:
    Watch(Engine& e) : e_(e), runs(e, GameRunRules()) { e.SetRunObserver(this); }
    ~Watch() override { e_.SetRunObserver(nullptr); }
    void SceneLoading(int index, long firstFrame) override { runs.SceneLoading(index, firstFrame); }
    void FrameEnded(long frame) override {
        bool during = runs.recording();
        runs.FrameEnded(frame);
        if (during) hashes.push_back(StateHash(e_, HashScope::Run));
        if (during && !runs.recording()) ended = true;
    }
    void InputLine(long frame, const std::string& line) override { runs.InputLine(frame, line); }

    Engine& e_;
    RunRecorder runs;
    std::vector<uint64_t> hashes;
    bool ended = false;
};

struct Played {
    RunReplay replay;
    std::vector<uint64_t> hashes;
};


Played Replay(const std::string& text, uint64_t seed) {
    Script script;
    std::string error;
    EXPECT_TRUE(ParseScript(text, "run", script, error)) << error;
    Registry registry;
    RegisterAllComponents(registry);
    EngineConfig cfg;
    cfg.contentRoot = SKYHEN_SOURCE_DIR;
    cfg.assetRoots = {SKYHEN_SOURCE_DIR, SKYHEN_BINARY_DIR};
    cfg.seed = seed;
    cfg.quiet = true;
    Engine engine(cfg, registry);
    Played p;
    p.replay = ReplayRun(engine, script, GameRunRules(),
                         [&](Engine& e) { p.hashes.push_back(StateHash(e, HashScope::Run)); });
    return p;
}

struct Session {
    RecordedRun run;
    std::vector<uint64_t> hashes;
    long frames = 0;
};

// The pilot plays from the menu (or from `scene`) through the headless runner, with reduced
// motion chosen (a stored value the run reads) and any other stored values given; the ticket is
// armed while the menu is up, as a client would once the service answered.
void PlayFromTheMenu(Session& s, const std::vector<std::pair<std::string, int>>& stored = {}, int scene = 1,
                     const std::string& mode = "main") {
    test::TempDir dir;
    Registry registry;
    RegisterAllComponents(registry);
    EngineConfig cfg;
    cfg.contentRoot = SKYHEN_SOURCE_DIR;
    cfg.assetRoots = {SKYHEN_SOURCE_DIR, SKYHEN_BINARY_DIR};
    cfg.dataDir = dir.path() / "data";
    cfg.seed = 3;
    cfg.quiet = true;
    Engine engine(cfg, registry);
    engine.settings().Set(Display::kReducedMotionKey, 1);
    for (const auto& [key, value] : stored) engine.settings().Set(key, value);
    Watch watch(engine);
    std::string error;
    ASSERT_TRUE(watch.runs.Arm({"run-1", 20240501, mode}, error)) << error;

    Autopilot pilot;
    HeadlessOptions o;
    o.scene = scene;
    o.frames = 60 * 60 * 20;
    o.beforeFrame = [&](Engine& e) { pilot.BeforeFrame(e); };
    o.afterFrame = [&](Engine&) { return !watch.ended; };
    std::ostringstream out, err;
    ASSERT_EQ(RunHeadless(engine, o, out, err), 0) << err.str();
    ASSERT_TRUE(watch.ended) << "the pilot's run did not end in " << o.frames << " frames";

    std::vector<RecordedRun> runs = watch.runs.TakeRuns();
    ASSERT_EQ(runs.size(), 1u);
    s.run = runs[0];
    s.hashes = watch.hashes;
    s.frames = engine.frameCount();
}

// The session is played to its end first, then its run in an engine made for it, as the service
// would: nothing of the session is at hand but the recording.
TEST(RunRecording, AMidSessionRunReplaysInAFreshEngineFrameForFrame) {
    Session s;
    PlayFromTheMenu(s);
    if (HasFatalFailure()) return;
    const RecordedRun& run = s.run;
    EXPECT_EQ(run.problem, "");
    EXPECT_EQ(run.outcome.how, "lost");
    EXPECT_GT(run.outcome.score, 0);
    EXPECT_EQ(run.frames, static_cast<long>(s.hashes.size()));
    // The session began in the menu: the run's frames and clock are its own.
    EXPECT_LT(run.frames, s.frames);
    EXPECT_EQ(run.recording.rfind("# skyhen recording seed=20240501 scene=2 mode=main run=run-1 rules=", 0), 0u)
        << run.recording.substr(0, 200);
    EXPECT_EQ(run.recording.find(" clock=0 "), std::string::npos);
    EXPECT_NE(run.recording.find(" store.skyhen.display.reducedMotion=1"), std::string::npos)
        << run.recording.substr(0, 400);

    Played p = Replay(run.recording, 20240501);
    EXPECT_EQ(p.replay.status, 0) << p.replay.error;
    EXPECT_TRUE(p.replay.ended);
    EXPECT_EQ(p.replay.outcome.score, run.outcome.score);
    EXPECT_EQ(p.replay.outcome.how, "lost");
    ASSERT_EQ(p.hashes.size(), s.hashes.size());
    for (size_t f = 0; f < p.hashes.size(); ++f)
        ASSERT_EQ(p.hashes[f], s.hashes[f]) << "the replay parts from the session at run frame " << f;

    // Another seed plays another run from the same input.
    Played other = Replay(run.recording, 20240502);
    EXPECT_NE(other.hashes, s.hashes);
}

// A session that starts in the play scene itself (the headless game's --scene 2) records its
// first run from the scene's load as well.
TEST(RunRecording, ARunFromTheSessionsFirstSceneReplaysFrameForFrame) {
    Session s;
    PlayFromTheMenu(s, {}, 2, "main");
    if (HasFatalFailure()) return;
    EXPECT_EQ(s.run.problem, "");
    EXPECT_EQ(s.run.frames, s.frames);
    Played p = Replay(s.run.recording, 20240501);
    EXPECT_EQ(p.replay.outcome.score, s.run.outcome.score);
    ASSERT_EQ(p.hashes.size(), s.hashes.size());
    for (size_t f = 0; f < p.hashes.size(); ++f)
        ASSERT_EQ(p.hashes[f], s.hashes[f]) << "the replay parts from the session at run frame " << f;
}

// The UFO stage's run ends when its stage is cleared and the world has stopped (its scene keeps
// the play scene's stage clear, switched off: the run follows the chicken's own).
TEST(RunRecording, AClearedStageEndsItsRun) {
    Session s;
    PlayFromTheMenu(s, {}, 3, "ufo");
    if (HasFatalFailure()) return;
    EXPECT_EQ(s.run.problem, "");
    EXPECT_EQ(s.run.outcome.how, "cleared");
    Played p = Replay(s.run.recording, 20240501);
    EXPECT_TRUE(p.replay.ended);
    EXPECT_EQ(p.replay.outcome.how, "cleared");
    EXPECT_EQ(p.replay.outcome.score, s.run.outcome.score);
    EXPECT_EQ(p.hashes, s.hashes);
}

}  // namespace
}  // namespace sky

namespace sky {
namespace {

// A ticket starts only the run of its own scene, once; a run left before its end, a ticket of
// another mode and a ticket replaced before its run come back with why they cannot be
// submitted.
TEST(RunRecording, TicketsThatNeverMakeAFinishedRunSayWhy) {
    test::Harness h;
    RunRecorder runs(h.engine(), GameRunRules());
    std::string error;
    EXPECT_FALSE(runs.Arm({"no spaces", 1, "main"}, error));
    EXPECT_FALSE(runs.Arm({"r1", 1, "endless"}, error));
    EXPECT_EQ(error, "the game has no mode 'endless'");

    ASSERT_TRUE(runs.Arm({"r1", 1, "ufo"}, error));
    ASSERT_TRUE(runs.Arm({"r2", 2, "main"}, error));  // r1 never began
    ASSERT_TRUE(h.LoadScene(1));                      // the menu: no run yet
    EXPECT_TRUE(runs.armed());
    ASSERT_TRUE(h.LoadScene(2));
    EXPECT_TRUE(runs.recording());
    h.Step(30);
    EXPECT_EQ(runs.framesSoFar(), 30);
    ASSERT_TRUE(h.LoadScene(2));  // a restart half-way
    EXPECT_FALSE(runs.recording());
    ASSERT_TRUE(runs.Arm({"r3", 3, "ufo"}, error));
    ASSERT_TRUE(h.LoadScene(2));  // the play scene, not the UFO stage

    std::vector<RecordedRun> done = runs.TakeRuns();
    ASSERT_EQ(done.size(), 3u);
    EXPECT_EQ(done[0].ticket.run, "r1");
    EXPECT_EQ(done[0].problem, "another ticket took its place before its run began");
    EXPECT_EQ(done[1].ticket.run, "r2");
    EXPECT_EQ(done[1].problem, "the run was left before its end");
    EXPECT_EQ(done[1].recording.rfind("# skyhen recording seed=2 scene=2 mode=main run=r2 ", 0), 0u);
    EXPECT_EQ(done[2].ticket.run, "r3");
    EXPECT_EQ(done[2].problem, "issued for ufo, but scene 2 was played");
    EXPECT_TRUE(runs.TakeRuns().empty());
    EXPECT_FALSE(runs.armed());
}

}  // namespace
}  // namespace sky

namespace sky {
namespace {

// The play options shape a run: with the hold-free control a press is a hold that the next
// press lets go of, and a run at the assist speed is assisted. A recorded run names both in its
// header, so a fresh engine (whose store has neither) replays it frame for frame and finds it
// assisted too. (The pilot presses as it always does; with the hold-free control its presses
// fly the chicken differently, which is the point.)
TEST(RunRecording, ARunWithThePlayOptionsReplaysWithThem) {
    Session s;
    PlayFromTheMenu(s, {{game::play_options::kHoldFreeKey, 1}, {game::play_options::kAssistSpeedKey, 1}});
    if (HasFatalFailure()) return;
    const RecordedRun& run = s.run;
    EXPECT_EQ(run.problem, "");
    EXPECT_TRUE(run.outcome.assisted);
    EXPECT_NE(run.recording.find(" store.skyhen.play.holdFree=1"), std::string::npos) << run.recording.substr(0, 600);
    EXPECT_NE(run.recording.find(" store.skyhen.play.assistSpeed=1"), std::string::npos);
    EXPECT_NE(run.recording.find("assisted=1"), std::string::npos);

    Played p = Replay(run.recording, 20240501);
    EXPECT_EQ(p.replay.status, 0) << p.replay.error;
    EXPECT_TRUE(p.replay.ended);
    EXPECT_TRUE(p.replay.outcome.assisted);
    EXPECT_EQ(p.replay.outcome.score, run.outcome.score);
    ASSERT_EQ(p.hashes.size(), s.hashes.size());
    for (size_t f = 0; f < p.hashes.size(); ++f)
        ASSERT_EQ(p.hashes[f], s.hashes[f]) << "the replay parts from the run at run frame " << f;
}

}  // namespace
}  // namespace sky

// Many sessions in one process: engines side by side and on threads of their own, each with
// nothing of the others. The games service verifies runs this way, one engine a thread.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <latch>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "achievements/achievement_counter.h"
#include "achievements/achievement_system2.h"
#include "app/autoplay.h"
#include "app/register_all.h"
#include "pickups/score_manager.h"
#include "platform/assert.h"
#include "platform/core/engine.h"
#include "platform/core/state_hash.h"
#include "platform/core/world.h"
#include "platform/headless/runner.h"
#include "player/player.h"
#include "support/harness.h"

namespace sky {
namespace {

namespace fs = std::filesystem;

// Two games open at once (two harnesses, as a test may hold): each keeps the survivors of its own
// menu. With one class-wide instance, the second game's copies gave way to the first's and
// removed themselves.
TEST(Sessions, TwoGamesAtOnceKeepTheirOwnSurvivors) {
    test::Harness first, second;
    ASSERT_TRUE(first.LoadScene(1));
    ASSERT_TRUE(second.LoadScene(1));
    first.Step(2);
    second.Step(2);
    for (test::Harness* h : {&first, &second}) {
        EngineScope in(h->engine());
        ASSERT_TRUE(game::AchievementSystem2::Instance);
        ASSERT_TRUE(game::ScoreManager::Instance);
        EXPECT_EQ(&game::AchievementSystem2::Instance->gameObject(), h->Find("Achievement System"));
        EXPECT_EQ(&game::ScoreManager::Instance->gameObject(), h->Find("Score Manager"));
    }
    // A play scene loaded in one of them keeps that one's survivors, and the other's stay.
    game::ScoreManager* kept = nullptr;
    {
        EngineScope in(first.engine());
        kept = game::ScoreManager::Instance.get();
    }
    ASSERT_TRUE(first.LoadScene(2));
    first.Step(2);
    EngineScope in(first.engine());
    EXPECT_EQ(game::ScoreManager::Instance.get(), kept);
    EXPECT_NE(second.Find("Score Manager"), nullptr);
}

// The review's small program: a handle made in one game and read in another named that game's
// "Canvas", the object in the same slot. Now it is a programmer's mistake, and reads as empty.
TEST(Sessions, AHandleOfOneGameReadsAsEmptyInAnother) {
    test::Harness first, second;
    ASSERT_TRUE(first.LoadScene(1));
    ASSERT_TRUE(second.LoadScene(1));
    ObjectRef canvas;
    {
        EngineScope in(first.engine());
        canvas = Objects::Find("Canvas");
        ASSERT_TRUE(canvas);
    }
    EngineScope in(second.engine());
    ASSERT_EQ(second.engine().world().Get({canvas.id().index, canvas.id().generation, second.engine().id()}),
              second.Find("Canvas"))
        << "the two menus no longer put their Canvas in the same slot: this test shows nothing";
    if constexpr (kAssertsEnabled) {
        EXPECT_DEATH(canvas.get(), "an object handle from another engine");
    } else {
        EXPECT_EQ(canvas.get(), nullptr);
    }
}

// ---- 8 sessions on 8 threads ------------------------------------------------------------------

struct Session {
    int scene;
    uint64_t seed;
};
// Play scenes of six seeds, and two sessions that start in the menu and carry its survivors
// into the play scene. Seeds 1 and 4 play the first 90 s alike now that the Easy stage is a
// laid-out line, so 9 stands in for 4.
constexpr Session kSessions[] = {{2, 1}, {2, 2}, {2, 3}, {2, 9}, {2, 5}, {2, 6}, {1, 7}, {1, 8}};
// 90 seconds: past the countdown, through hazards and pick-ups, into a Fever (about frame 4,700).
constexpr long kFrames = 5400;

std::unique_ptr<Engine> NewEngine(Registry& registry, uint64_t seed) {
    EngineConfig cfg;
    cfg.contentRoot = SKYHEN_SOURCE_DIR;
    cfg.assetRoots = {SKYHEN_SOURCE_DIR, SKYHEN_BINARY_DIR};
    cfg.seed = seed;  // no data folder: settings in memory, so sessions share no file
    cfg.quiet = true;
    return std::make_unique<Engine>(cfg, registry);
}

std::string Hex(uint64_t h) {
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(h));
    return hex;
}

// What a session met, to show a recording reaches real play.
struct Met {
    int hazards = 0;  // the most hazards live at once
    int pickUps = 0;  // the most items of one run taken
    bool fever = false;
};

void Watch(Engine& e, Met& met) {
    World& w = e.world();
    int hazards = 0;
    for (const char* tag : {"Obstacles", "Obstacles2", "Enemy", "Enemy2", "DeathEnemy"})
        hazards += w.CountActiveWithTag(tag);
    met.hazards = std::max(met.hazards, hazards);
    if (GameObject* o = w.FindByName("Achievement Counter").get())
        if (auto* c = o->Get<game::AchievementCounter>())
            met.pickUps = std::max(met.pickUps, c->SPItemCount + c->LifeItemCount + c->GoldenEggCount);
    if (GameObject* o = w.FindByName("Player Character").get())
        if (auto* p = o->Get<game::Player>()) met.fever = met.fever || p->FeverTime > 0;
}

// Plays one session with the options given, on the calling thread; the state hash at its end,
// or the runner's complaint.
std::string Play(Registry& registry, const Session& s, HeadlessOptions o) {
    auto engine = NewEngine(registry, s.seed);
    EngineScope in(*engine);
    o.scene = s.scene;
    o.frames = kFrames;
    std::ostringstream out, err;
    if (int status = RunHeadless(*engine, o, out, err); status != 0)
        return "status " + std::to_string(status) + ": " + err.str();
    return Hex(StateHash(*engine));
}

TEST(Sessions, EightSessionsOnEightThreadsEachEndAsWhenPlayedAlone) {
    Registry registry;  // shared: only read once the types are in
    RegisterAllComponents(registry);
    test::TempDir dir;
    const size_t n = std::size(kSessions);
    std::vector<fs::path> recordings(n);
    std::vector<std::string> alone(n);

    for (size_t i = 0; i < n; ++i) {
        const Session& s = kSessions[i];
        SCOPED_TRACE("scene " + std::to_string(s.scene) + ", seed " + std::to_string(s.seed));
        recordings[i] = dir.path() / ("session" + std::to_string(i) + ".txt");
        // The pilot plays it once, recorded.
        Autopilot pilot;
        HeadlessOptions live;
        live.record = recordings[i];
        live.beforeFrame = [&pilot](Engine& e) { pilot.BeforeFrame(e); };
        const std::string played = Play(registry, s, live);
        // The recording played alone: it ends where the pilot's session did, having met real play.
        Met met;
        HeadlessOptions replay;
        replay.replay = recordings[i];
        replay.beforeFrame = [&met](Engine& e) { Watch(e, met); };
        alone[i] = Play(registry, s, replay);
        ASSERT_EQ(alone[i].size(), 16u) << alone[i];
        EXPECT_EQ(alone[i], played) << "the replay ends elsewhere than the session it was recorded from";
        EXPECT_GT(met.hazards, 0);
        EXPECT_GT(met.pickUps, 0);
        EXPECT_TRUE(met.fever);
    }

    EXPECT_EQ(std::set<std::string>(alone.begin(), alone.end()).size(), n) << "sessions that play alike";

    // All of them at once, one engine a thread, started together.
    std::vector<std::string> together(n);
    std::latch start(static_cast<std::ptrdiff_t>(n));
    std::vector<std::thread> threads;
    for (size_t i = 0; i < n; ++i)
        threads.emplace_back([&, i] {
            start.arrive_and_wait();
            HeadlessOptions replay;
            replay.replay = recordings[i];
            together[i] = Play(registry, kSessions[i], replay);
        });
    for (std::thread& t : threads) t.join();
    for (size_t i = 0; i < n; ++i)
        EXPECT_EQ(together[i], alone[i]) << "session " << i << " (scene " << kSessions[i].scene << ", seed "
                                         << kSessions[i].seed << ") played differently beside the others";
}

}  // namespace
}  // namespace sky

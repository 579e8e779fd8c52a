// Staying power: long autoplay sessions through the headless engine. The full hour (216,000
// frames) runs in the sanitizer build from bench/run; these short forms run with the tests.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "app/autoplay.h"
#include "platform/core/world.h"
#include "run/game_maneger.h"
#include "support/harness.h"

namespace sky {
namespace {

using test::Harness;

const char* const kHazardTags[] = {"Obstacles", "Obstacles2", "Enemy", "Enemy2", "DeathEnemy"};

int ActiveHazards(const World& w) {
    int n = 0;
    for (const char* tag : kHazardTags) n += w.CountActiveWithTag(tag);
    return n;
}

// Twenty thousand frames (five and a half minutes) of the pilot playing, dying and starting
// again: every run must start from the same scene, not from one that kept the last run's
// objects, and nothing may pile up within a run.
TEST(Soak, AutoplaySessionsRestartCleanAndStayBounded) {
    Harness h;
    ASSERT_TRUE(h.LoadScene(2));
    h.Step(1);
    World& w = h.engine().world();
    const size_t fresh = w.objectCount();

    Autopilot pilot;
    size_t most = 0, mostRoutines = 0;
    // A retry fades out before the scene is rebuilt, and for the one frame in which the new
    // scene is loaded the old one's objects still wait for their deferred destruction: the
    // counts are taken within runs, and a rebuilt scene is measured once the old one is gone.
    ObjectRef run = w.FindByName("Game Manager");
    size_t lastCount = w.objectCount();
    int rebuilt = 0;
    for (long f = 0; f < 20000; ++f) {
        pilot.BeforeFrame(h.engine());
        h.Step(1);
        mostRoutines = std::max(mostRoutines, w.routineCount());
        if (!run.get()) {
            // The scene is rebuilt on a restart; a few frames in, it is as big as the first.
            ++rebuilt;
            run = w.FindByName("Game Manager");
            h.Step(2);
            f += 2;
            EXPECT_LE(w.objectCount(), fresh + fresh / 10) << "after rebuild " << rebuilt << ", frame " << f;
        } else {
            most = std::max(most, lastCount);
        }
        lastCount = w.objectCount();
    }
    EXPECT_GT(pilot.restarts, 0) << "the pilot never lost a run, so no restart was tried";
    EXPECT_GT(rebuilt, 0) << "no retry rebuilt the scene";
    EXPECT_LT(most, 2 * fresh) << "objects at start " << fresh;
    EXPECT_LT(mostRoutines, 500u);
}

// The Hard stage is where the most is made. Played on past the last spawner phase (150 s of
// Hard-mode time), the hazards that are on at once must level off: what flies past is switched
// off, not left scrolling, and then removed, not left in the scene. The stage end is taken out,
// as it reaches the chicken about 110 s into the Hard stage and would end the run first.
TEST(Soak, HardStageHazardsLevelOff) {
    Harness h;
    ASSERT_TRUE(h.LoadScene(2));
    h.Step(1);
    GameObject* manager = h.Find("Game Manager");
    ASSERT_NE(manager, nullptr);
    auto* gm = manager->Get<game::GameManeger>();
    ASSERT_NE(gm, nullptr);
    GameObject* stageEnd = h.Find("Stage Clear");
    ASSERT_NE(stageEnd, nullptr);
    stageEnd->SetActive(false);

    Autopilot pilot;
    auto frame = [&](long f) {
        pilot.BeforeFrame(h.engine());
        if (f % 120 == 0) gm->Cheat();
        h.Step(1);
    };
    long f = 0;
    for (; f < 60L * 60 * 5 && !(gm->HardMode && gm->HardModeTime >= 150); ++f) frame(f);
    ASSERT_TRUE(gm->HardMode && gm->HardModeTime >= 150) << "the run never reached 150 s of Hard mode";
    ASSERT_FALSE(gm->PlayerDead);

    World& w = h.engine().world();
    int atPhaseEnd = ActiveHazards(w), most = 0;
    const size_t objectsAtPhaseEnd = w.objectCount();
    size_t mostObjects = 0;
    for (long end = f + 60 * 60; f < end; ++f) {
        frame(f);
        most = std::max(most, ActiveHazards(w));
        mostObjects = std::max(mostObjects, w.objectCount());
    }
    // A minute more of the same spawn rates may swap which hazards are in view, not add to them.
    EXPECT_LE(most, atPhaseEnd + atPhaseEnd / 2 + 10)
        << "active hazards at 150 s: " << atPhaseEnd << ", a minute later: " << ActiveHazards(w);
    // Nor may the copies that flew past stay behind, switched off: the whole scene levels off
    // too (it grew by about 23 objects every 10 s while they were kept).
    EXPECT_LE(mostObjects, objectsAtPhaseEnd + objectsAtPhaseEnd / 10 + 20)
        << "objects at 150 s: " << objectsAtPhaseEnd << ", a minute later: " << w.objectCount();
}

}  // namespace
}  // namespace sky

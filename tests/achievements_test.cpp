// Achievements: the run counter and its stored totals, the half-second unlocking pass and its
// reports, the awards panel of the main menu, and the games-service managers, played through
// the headless engine at 1/60 s.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "achievements/achievement_counter.h"
#include "achievements/achievement_image_system.h"
#include "achievements/achievement_menu_counter.h"
#include "achievements/achievement_scroll.h"
#include "achievements/achievement_system.h"
#include "achievements/achievement_system2.h"
#include "achievements/google_play.h"
#include "achievements/google_play_games_mgr.h"
#include "achievements/gpgs_mng.h"
#include "platform/core/local_games_service.h"
#include "platform/games_service.h"
#include "platform/reflect.h"
#include "platform/settings.h"
#include "platform/time.h"
#include "platform/ui.h"
#include "player/player.h"
#include "support/harness.h"

namespace {

using game::AchievementCounter;
using game::AchievementSystem2;
using sky::GameObject;
using sky::test::Harness;
using sky::test::On;
using sky::test::HarnessOptions;
using sky::test::TempDir;

// Scene numbers for LoadScene. Given alone, a number loads that scene; given after a file path,
// the objects come from the file and the number goes along with it, as the counter tests do with
// kPlay.
constexpr int kMenu = 1;
constexpr int kPlay = 2;
// The first pass runs half a second after the start step; these bracket it.
constexpr int kBeforePass = 26;
// At 1/60 s a step, half a second is 30 steps. 26 steps (about 0.43 s) stop short of the first
// pass and 34 (about 0.57 s) are past it, with four steps to spare on either side. 34 is also well
// short of the second pass near step 60, so a test that steps this far has seen exactly one pass.
constexpr int kAfterPass = 34;

AchievementSystem2* System(Harness& h) { return On<AchievementSystem2>(h, "Achievement System"); }

// Probes all 31 numbers instead of the expected ones, so comparing the result with a set also
// catches an achievement that unlocked when it should not have.
std::set<int> UnlockedSet(const AchievementSystem2& a) {
    std::set<int> s;
    for (int n = 1; n <= 31; ++n)
        if (a.Unlocked(n)) s.insert(n);
    return s;
}

// Which achievements the games service holds a complete report for.
std::set<int> Reported(Harness& h) {
    // An achievement's number is its place in the service's id list plus one, so the list must
    // keep the order of the numbers. Reports below 100 and reports with an id outside the list are
    // passed over, and repeated reports for one achievement collapse into one entry of the set.
    auto& g = h.engine().games();
    const auto& ids = g.AchievementIds();
    std::set<int> s;
    for (const auto& r : g.Reports()) {
        auto it = std::find(ids.begin(), ids.end(), r.id);
        if (it != ids.end() && r.progress >= 100.0) s.insert(static_cast<int>(it - ids.begin()) + 1);
    }
    return s;
}

// Both ends count: Range(8, 10) is {8, 9, 10}. A start above the end gives an empty set.
std::set<int> Range(int from, int to) {
    std::set<int> s;
    for (int n = from; n <= to; ++n) s.insert(n);
    return s;
}

// A bare play scene: the persistent holder, the games-service manager (so reports are taken)
// and the run counter, without a chicken or anything else that could count on its own.
class CounterScene {
public:
    // The stream is a temporary that ends with the statement, so the file is flushed and closed
    // before a harness loads it.
    CounterScene() {
        file_ = dir_.path() / "counter.json";
        std::ofstream(file_) << R"({"objects": [
            {"name": "Achievement System", "components": [{"type": "AchievementSystem2"}]},
            {"name": "GPGS Manager", "components": [{"type": "GooglePlayGamesMgr"}]},
            {"name": "Achievement Counter", "components": [{"type": "AchievementCounter"}]}
        ]})";
    }
    const std::filesystem::path& file() const { return file_; }

private:
    // The scene file lives in this directory, so the tests declare the CounterScene ahead of the
    // harness that loads it and keep it until the harness is gone.
    TempDir dir_;
    std::filesystem::path file_;
};

// ---- Stored totals ---------------------------------------------------------------------

TEST(AchievementStore, FreshInstallReadsZerosAndUnlocksNothing) {
    Harness h;
    ASSERT_TRUE(h.LoadScene(kMenu));
    // 102 steps are 1.7 s, long enough for about three passes: repeated passes over zero counts
    // must not unlock or report anything either.
    h.Step(kAfterPass * 3);
    AchievementSystem2* a = System(h);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(UnlockedSet(*a), std::set<int>{});
    EXPECT_EQ(Reported(h), std::set<int>{});
    EXPECT_EQ(a->PlayerJumpCount + a->SPItemCount + a->GoldenEggCount + a->HiddenStageCount, 0);
}

// Two harnesses run one after the other on the same data directory, so the second reads what the
// first stored. The jumps go 40 + 5 = 45, then 45 + 2 = 47. Adding a whole total to the stored one
// instead would give 92 in the second run.
TEST(AchievementStore, RunTotalsAreSavedOnceAndTheNextRunAddsOnlyItsOwn) {
    TempDir data;
    CounterScene scene;
    HarnessOptions o;
    o.dataDir = data.path();
    {
        Harness h(o);
        // Seeded once the harness exists and before the scene loads, so the totals are already
        // stored when the components start and read them.
        sky::Settings::SetInt("JumpCountA", 40);
        sky::Settings::SetInt("LifeItemCount", 3);
        ASSERT_TRUE(h.LoadScene(scene.file(), kPlay));
        h.Step(2);
        auto* c = On<AchievementCounter>(h, "Achievement Counter");
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(c->PlayerJumpCount, 40);
        c->PlayerJumpCount += 5;
        c->LifeItemCount += 1;
        c->HardStageCount = 1;
        // The holder copies the counter during a frame. This step has to come before the saves,
        // because the holder saves second and writes the same key: without it, the value stored
        // last would not contain the five new jumps.
        h.Step(1);
        EXPECT_EQ(System(h)->PlayerJumpCount, 45) << "the counter is copied every frame";
        c->Save();
        System(h)->Save();
    }
    {
        Harness h(o);
        ASSERT_TRUE(h.LoadScene(scene.file(), kPlay));
        h.Step(2);
        auto* c = On<AchievementCounter>(h, "Achievement Counter");
        EXPECT_EQ(c->PlayerJumpCount, 45);
        EXPECT_EQ(c->LifeItemCount, 4);
        EXPECT_EQ(c->HardStageCount, 1);
        c->PlayerJumpCount += 2;
        h.Step(1);  // the holder's copy, written last, is the counter's value of the last frame
        c->Save();
        System(h)->Save();
        EXPECT_EQ(sky::Settings::GetInt("JumpCountA"), 47);
    }
}

// "GoldenEggCount2" holds 85 once a run reached it and is never written below that.
TEST(AchievementStore, GoldenEggRunIsWrittenOnlyAt85) {
    // One row is one run: what was stored before it, the golden eggs it collects, and what the key
    // must hold afterwards.
    struct Case {
        const char* what;
        int stored;  // -1: key absent
        int run;
        int expect;  // -1: key absent
    };
    const Case cases[] = {
        {"a poor run writes nothing", -1, 84, -1},
        {"a full run writes 85", -1, 85, 85},
        {"more than 85 is written as 85", -1, 120, 85},
        {"a poorer run leaves an earlier 85", 85, 40, 85},
    };
    CounterScene scene;
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        // A new harness for every row starts without stored settings. The rows with -1 depend on
        // that, since they expect the key to be absent unless the run itself writes it.
        Harness h;
        if (k.stored >= 0) sky::Settings::SetInt("GoldenEggCount2", k.stored);
        ASSERT_TRUE(h.LoadScene(scene.file(), kPlay));
        h.Step(1);
        auto* c = On<AchievementCounter>(h, "Achievement Counter");
        ASSERT_NE(c, nullptr);
        // Holds for the row with 85 stored too: the flag of achievement 30 is set by the unlocking
        // pass, and after one step no pass has run yet.
        EXPECT_EQ(c->GoldenEggCount2, 0) << "a run starts from no golden eggs before achievement 30";
        c->GoldenEggCount2 = k.run;
        // Only three steps have run by now, far from the first pass at about 30, so the cut from
        // 120 to 85 cannot come from the unlocking pass.
        h.Step(2);  // copied, then capped, then copied capped
        c->Save();
        System(h)->Save();
        if (k.expect < 0) {
            EXPECT_FALSE(sky::Settings::HasKey("GoldenEggCount2"));
        } else {
            // The default of -1 keeps a missing key apart from a stored 0.
            EXPECT_EQ(sky::Settings::GetInt("GoldenEggCount2", -1), k.expect);
        }
    }
}

// The menu comes first because the pass there sets the flag from the stored 85. The holder then
// survives the change of scene with the flag set, and the new run's counter finds it when it
// starts. Loading the play scene directly would start the count at 0, as the test above shows.
TEST(AchievementStore, OnceAchievement30IsUnlockedEveryRunStartsAt85) {
    CounterScene scene;
    Harness h;
    sky::Settings::SetInt("GoldenEggCount2", 85);
    ASSERT_TRUE(h.LoadScene(kMenu));
    h.Step(kAfterPass);
    ASSERT_TRUE(System(h)->Achievement30);
    ASSERT_TRUE(h.LoadScene(scene.file(), kPlay));
    h.Step(2);
    EXPECT_EQ(On<AchievementCounter>(h, "Achievement Counter")->GoldenEggCount2, 85);
}

// Closing the window or being sent to the background from a run keeps what it counted.
TEST(AchievementStore, QuitAndBackgroundNoticesSaveTheRun) {
    for (bool quit : {true, false}) {
        SCOPED_TRACE(quit ? "quit" : "background");
        CounterScene scene;
        Harness h;
        ASSERT_TRUE(h.LoadScene(scene.file(), kPlay));
        h.Step(2);
        auto* c = On<AchievementCounter>(h, "Achievement Counter");
        c->PlayerJumpCount = 77;
        c->SPItemCount = 12;
        // Has to be 85: a smaller run of golden eggs is not written, and the check on its key
        // below would find nothing.
        c->GoldenEggCount2 = 85;
        // Gives the holder a frame to copy the new values, so that both components agree when the
        // notice makes them save.
        h.Step(1);
        EXPECT_FALSE(sky::Settings::HasKey("JumpCountA"));
        if (quit) {
            h.engine().ApplicationQuit();
        } else {
            // The return notice is sent first, while the key is still absent. After the background
            // notice the key would exist anyway and the check would prove nothing.
            h.engine().ApplicationPause(false);
            EXPECT_FALSE(sky::Settings::HasKey("JumpCountA")) << "coming back saves nothing";
            h.engine().ApplicationPause(true);
        }
        EXPECT_EQ(sky::Settings::GetInt("JumpCountA"), 77);
        EXPECT_EQ(sky::Settings::GetInt("SPItemCount"), 12);
        EXPECT_EQ(sky::Settings::GetInt("GoldenEggCount2"), 85);
    }
}

// ---- The run counter in the real play scene ------------------------------------------------

// A run lost without touching the jump button stores "JumpCountB" 1 when it is left;
// touching the button at any point of the run prevents it.
TEST(AchievementCounterRun, RunLostUntouchedSetsJumpCountB) {
    for (bool touched : {false, true}) {
        SCOPED_TRACE(touched ? "button touched" : "untouched");
        Harness h;
        ASSERT_TRUE(h.LoadScene(kPlay));
        h.Step(5);
        auto* p = On<game::Player>(h, "Player Character");
        auto* c = On<AchievementCounter>(h, "Achievement Counter");
        ASSERT_NE(p, nullptr);
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(c->JumpPushCount, -1);
        // The button is marked as touched while the chicken is alive, and two steps pass before
        // the life is taken, so the touch is seen during the run and not after its end.
        if (touched) p->ButtonPushed = true;
        h.Step(2);
        p->life = 0;
        h.Step(3);
        // An empty string means the operation was found and carried out. Restarting is what leaves
        // the run here, and leaving it is what stores the result, so the key is read after this
        // call.
        ASSERT_EQ(sky::CallOperation("Game Manager/GameManeger.restartgame1"), "");
        // With -1 as the default, the touched case demands a stored 0; a key that was never
        // written would fail it.
        EXPECT_EQ(sky::Settings::GetInt("JumpCountB", -1), touched ? 0 : 1);
    }
}

// ---- The unlocking pass ------------------------------------------------------------------

TEST(AchievementPass, ChainsStopAtTheFirstUnmetThresholdAndHoldTheirTop) {
    // `stored` is keyed by settings keys and `after` by field names, and the two can differ:
    // "JumpCountA" fills PlayerJumpCount and "HitCount" fills PlayerHitCount. An empty `after`
    // checks no field.
    struct Case {
        const char* what;
        std::map<std::string, int> stored;
        std::set<int> unlocked;
        std::map<std::string, int> after;  // AchievementSystem2 fields after the pass
    };
    // Values sit around the thresholds. 9999 jumps meet the first four steps of the jump chain and
    // stay 9999; 12345 meet all five and are held at the top threshold, 10000. Likewise 24 SP
    // items unlock nothing while 25 unlock number 8. In the last row, counts above 1 unlock their
    // achievement and are set back to 1.
    const std::vector<Case> cases = {
        {"120 jumps", {{"JumpCountA", 120}}, {1}, {{"PlayerJumpCount", 120}}},
        {"9999 jumps", {{"JumpCountA", 9999}}, Range(1, 4), {{"PlayerJumpCount", 9999}}},
        {"12345 jumps", {{"JumpCountA", 12345}}, Range(1, 5), {{"PlayerJumpCount", 10000}}},
        {"24 SP items", {{"SPItemCount", 24}}, {}, {}},
        {"25 SP items", {{"SPItemCount", 25}}, {8}, {}},
        {"999 SP items", {{"SPItemCount", 999}}, Range(8, 10), {{"SPItemCount", 999}}},
        {"1500 SP items", {{"SPItemCount", 1500}}, Range(8, 11), {{"SPItemCount", 1000}}},
        {"49 hits", {{"HitCount", 49}}, Range(12, 13), {}},
        {"150 hits", {{"HitCount", 150}}, Range(12, 15), {{"PlayerHitCount", 100}}},
        {"99 golden eggs", {{"GoldenEggCount", 99}}, Range(16, 17), {}},
        {"2000 golden eggs", {{"GoldenEggCount", 2000}}, Range(16, 20), {{"GoldenEggCount", 1500}}},
        {"29 life items", {{"LifeItemCount", 29}}, Range(23, 24), {}},
        {"301 life items", {{"LifeItemCount", 301}}, Range(23, 28), {{"LifeItemCount", 300}}},
        {"84 golden eggs in a run", {{"GoldenEggCount2", 84}}, {}, {}},
        {"85 golden eggs in a run", {{"GoldenEggCount2", 85}}, {30}, {{"GoldenEggCount2", 85}}},
        {"flags held at 1",
         {{"JumpCountB", 1}, {"HiddenStageCount", 3}, {"NormalStageCount", 2}, {"HardStageCount", 4},
          {"DeathEnemyCount", 6}},
         {6, 7, 21, 22, 29},
         {{"HiddenStageCount", 1}, {"NormalStageCount", 1}, {"HardStageCount", 1}, {"DeathEnemyCount", 1}}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        Harness h;
        for (auto& [key, v] : k.stored) sky::Settings::SetInt(key, v);
        ASSERT_TRUE(h.LoadScene(kMenu));
        AchievementSystem2* a = System(h);
        ASSERT_NE(a, nullptr);
        h.Step(kBeforePass);
        EXPECT_EQ(UnlockedSet(*a), std::set<int>{}) << "no pass before half a second";
        // Eight more steps bring the total to 34, just past the first pass.
        h.Step(kAfterPass - kBeforePass);
        EXPECT_EQ(UnlockedSet(*a), k.unlocked);
        // The reports must match the flags exactly, with none missing and none extra. Sign-in in
        // the menu scene is answered within three steps, so the service is ready long before the
        // pass.
        EXPECT_EQ(Reported(h), k.unlocked);
        const std::map<std::string, int> fields = {
            {"PlayerJumpCount", a->PlayerJumpCount}, {"SPItemCount", a->SPItemCount},
            {"PlayerHitCount", a->PlayerHitCount},   {"GoldenEggCount", a->GoldenEggCount},
            {"LifeItemCount", a->LifeItemCount},     {"GoldenEggCount2", a->GoldenEggCount2},
            {"HiddenStageCount", a->HiddenStageCount}, {"NormalStageCount", a->NormalStageCount},
            {"HardStageCount", a->HardStageCount},   {"DeathEnemyCount", a->DeathEnemyCount}};
        // The map's at() throws for an unknown name, so a misspelled field in a row fails the test
        // instead of being skipped.
        for (auto& [field, v] : k.after) EXPECT_EQ(fields.at(field), v) << field;
    }
}

// Number 31 needs the thirty others. With everything stored, the 34 steps hold one pass, so 31 can
// be set in time only if that pass tests it after the rest. Each further case leaves out one key
// and must keep 31 locked and unreported.
TEST(AchievementPass, Achievement31ComesInTheSamePassAsTheLastOfTheOthers) {
    // Each value is the top threshold of its chain, so together they unlock 1 to 30: 10000 jumps
    // give 1 to 5, 1000 SP items 8 to 11, 100 hits 12 to 15, 1500 golden eggs 16 to 20, 300 life
    // items 23 to 28, and the remaining keys one achievement each.
    const std::map<std::string, int> all = {
        {"JumpCountA", 10000}, {"JumpCountB", 1},      {"HiddenStageCount", 1}, {"SPItemCount", 1000},
        {"HitCount", 100},     {"GoldenEggCount", 1500}, {"NormalStageCount", 1}, {"HardStageCount", 1},
        {"LifeItemCount", 300}, {"DeathEnemyCount", 1}, {"GoldenEggCount2", 85}};
    // The empty string matches no key, so the first case stores all of them.
    for (const char* missing : {"", "JumpCountB", "GoldenEggCount2", "LifeItemCount"}) {
        SCOPED_TRACE(std::string("missing: ") + missing);
        Harness h;
        for (auto& [key, v] : all)
            if (key != missing) sky::Settings::SetInt(key, v);
        ASSERT_TRUE(h.LoadScene(kMenu));
        h.Step(kAfterPass);
        AchievementSystem2* a = System(h);
        EXPECT_EQ(a->Achievement31, std::string(missing).empty());
        EXPECT_EQ(Reported(h).count(31), std::string(missing).empty() ? 1u : 0u);
    }
}

TEST(AchievementPass, NoPassWhilePausedAndTheCountIsSeenAfterResuming) {
    Harness h;
    ASSERT_TRUE(h.LoadScene(kMenu));
    h.Step(kAfterPass);
    AchievementSystem2* a = System(h);
    sky::Time::setTimeScale(0);
    a->PlayerJumpCount = 150;
    // 300 frames are 5 s of real stepping but no scaled time, so a pass timed by scaled time never
    // comes due, although 150 jumps already meet the first threshold.
    h.Step(300);
    EXPECT_FALSE(a->Achievement1);
    sky::Time::setTimeScale(1);
    // 31 steps are just over half a second. Whatever part of the interval had run before the
    // pause, one pass falls inside them.
    h.Step(31);
    EXPECT_TRUE(a->Achievement1);
}

// The two additions stand for two visits between passes. The save writes 2 because holding the
// count at 1 is the work of the pass, which has not run since the change. The pass then unlocks
// number 7 and sets the field to 1; the stored value is not read again here.
TEST(AchievementPass, UFOStageCountIsSetBackToOneAfterBeingSavedHigher) {
    Harness h;
    ASSERT_TRUE(h.LoadScene(kMenu));
    h.Step(kAfterPass);
    AchievementSystem2* a = System(h);
    a->HiddenStageCount += 1;
    a->HiddenStageCount += 1;
    a->Save();
    EXPECT_EQ(sky::Settings::GetInt("HiddenStageCount"), 2) << "a save before the pass keeps the count";
    h.Step(31);
    EXPECT_TRUE(a->Achievement7);
    EXPECT_EQ(a->HiddenStageCount, 1);
}

// Inside a run the counter's values win every frame; the holding shows once the run is over.
TEST(AchievementPass, HeldValuesAreOverwrittenByTheRunCounterUntilTheRunIsLeft) {
    CounterScene scene;
    Harness h;
    ASSERT_TRUE(h.LoadScene(scene.file(), kPlay));
    h.Step(1);
    auto* c = On<AchievementCounter>(h, "Achievement Counter");
    c->PlayerJumpCount = 12000;
    c->HiddenStageCount = 4;
    // Long enough for a pass to see 12000 and 4. It unlocks 5 and 7 and holds the holder's fields
    // at 10000 and 1, but the counter's own values stay as they were.
    h.Step(kAfterPass);
    AchievementSystem2* a = System(h);
    EXPECT_TRUE(a->Achievement5);
    EXPECT_TRUE(a->Achievement7);
    // One more frame lets the counter's values be copied over the held ones again before they are
    // compared.
    h.Step(1);
    EXPECT_EQ(a->PlayerJumpCount, 12000);
    EXPECT_EQ(a->HiddenStageCount, 4);

    c->Save();
    a->Save();
    ASSERT_TRUE(h.LoadScene(kMenu));  // the holder survives; the menu's copy removes itself
    // The menu has no run counter to overwrite the holder, so the next pass brings 12000 down to
    // 10000 and 4 down to 1, and this time the values stay.
    h.Step(kAfterPass);
    ASSERT_EQ(System(h), a);
    EXPECT_EQ(a->PlayerJumpCount, 10000);
    EXPECT_EQ(a->HiddenStageCount, 1);
    EXPECT_EQ(On<game::AchievementMenuCounter>(h, "Achievement Menu")->AchievementSystem2.get(), a)
        << "the panel reads the holder that survived, not the menu's own copy";
    EXPECT_EQ(On<sky::Text>(h, "Achievement 5 Percent")->text, "100%");
}

// ---- The awards panel ------------------------------------------------------------------

TEST(AchievementMenu, PercentLabelRoundsHalvesToEven) {
    struct Case {
        float counter, threshold;
        const char* label;
    };
    // The halves decide the rule: 98.5 goes down to 98 and 99.5 up to 100, 12.5 down to 12 and
    // 37.5 up to 38, to the even neighbour in both directions. 1 of 300 is 0.33 and shows 0, while
    // 999 of 1000 is 99.9 and already shows 100 without the threshold being met.
    const Case cases[] = {
        {0, 100, "0%"},      {37, 100, "37%"},   {985, 1000, "98%"}, {995, 1000, "100%"},
        {999, 1000, "100%"}, {1, 300, "0%"},     {25, 50, "50%"},    {1, 8, "12%"},
        {3, 8, "38%"},       {9999, 10000, "100%"},
    };
    for (const Case& k : cases)
        EXPECT_EQ(game::AchievementMenuCounter::PercentLabel(k.counter, k.threshold), k.label)
            << k.counter << " / " << k.threshold;
}

// GoogleTest builds a new fixture for each test, so every test gets its own harness and menu. A
// failed ASSERT in SetUp keeps the test body from running, which is why the bodies use `a` without
// testing it.
class AwardsPanel : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(h.LoadScene(kMenu));
        // Stops just after the first pass. The next one is about 26 steps away, so a test can
        // change a counter, step one frame and see the panel follow it while the flags are still
        // the old ones.
        h.Step(kAfterPass);
        a = System(h);
        ASSERT_NE(a, nullptr);
    }
    // The number must belong to a gauge in the scene, 1 to 30 in these tests, since the object
    // found is used without a null test.
    std::string Label(int n) { return On<sky::Text>(h, "Achievement " + std::to_string(n) + " Percent")->text; }
    float Fill(int n) { return On<sky::Image>(h, "Achievement " + std::to_string(n) + " Gauge")->fillAmount; }
    // Reads the object's own switch and not its parents', so the pictures can be checked while the
    // awards panel itself is closed.
    bool Shown(const std::string& name) { return h.Find(name)->activeSelf(); }

    Harness h;
    AchievementSystem2* a = nullptr;
};

TEST_F(AwardsPanel, FreshInstallShowsEveryGaugeEmpty) {
    // Gauges are checked up to 30. Number 31 depends on the other achievements and not on a count,
    // so only its locked and unlocked pictures are checked, in the second loop.
    for (int n = 1; n <= 30; ++n) {
        EXPECT_EQ(Label(n), "0%") << n;
        EXPECT_FLOAT_EQ(Fill(n), 0) << n;
    }
    for (int n = 1; n <= 31; ++n) {
        EXPECT_TRUE(Shown("Achievement " + std::to_string(n) + " Locked")) << n;
        EXPECT_FALSE(Shown("Achievement " + std::to_string(n) + " Unlocked")) << n;
    }
}

TEST_F(AwardsPanel, GaugesFollowTheCountersAndFillOnlyOnceUnlocked) {
    a->SPItemCount = 999;
    a->PlayerJumpCount = 985;
    a->LifeItemCount = 1;
    a->GoldenEggCount = 60;
    a->GoldenEggCount2 = 40;
    // One frame refreshes the panel without a pass. Label and fill part ways here: 985 of 1000
    // fills 0.985 of the gauge, while the label rounds 98.5 to the even 98.
    h.Step(1);
    EXPECT_EQ(Label(3), "98%");
    EXPECT_FLOAT_EQ(Fill(3), 0.985f);
    EXPECT_EQ(Label(11), "100%") << "99.9 rounds up before the unlock";
    EXPECT_FLOAT_EQ(Fill(11), 0.999f);
    EXPECT_EQ(Label(28), "0%");
    EXPECT_FLOAT_EQ(Fill(28), 1.f / 300.f);
    // 60 golden eggs have met gauge 17, but until the pass sets the flag it keeps what it showed.
    EXPECT_EQ(Label(17), "0%");
    EXPECT_EQ(Label(30), "0%") << "gauge 30 never shows partial progress";
    EXPECT_FLOAT_EQ(Fill(30), 0);

    a->PlayerJumpCount = 995;
    // Crosses the pass near step 60. The 60 golden eggs now unlock 17, whose gauge jumps to full,
    // and the next gauge of the chain shows 60 of 100. SP items stand at 999, so number 11 stays
    // locked and its fill stays short of 1 although its label already reads 100%.
    h.Step(31);
    EXPECT_EQ(Label(3), "100%");
    EXPECT_EQ(Label(17), "100%");
    EXPECT_FLOAT_EQ(Fill(17), 1);
    EXPECT_EQ(Label(18), "60%");
    EXPECT_FLOAT_EQ(Fill(11), 0.999f) << "not yet unlocked";
    EXPECT_TRUE(Shown("Achievement 17 Unlocked"));
    EXPECT_FALSE(Shown("Achievement 17 Locked"));
    EXPECT_FALSE(Shown("Achievement 18 Unlocked"));
    EXPECT_TRUE(Shown("Achievement 18 Locked"));
    EXPECT_EQ(Label(30), "0%");

    a->SPItemCount = 1000;
    // Another pass, now with 1000 SP items: the flag is set and the fill reaches a full 1.
    h.Step(31);
    EXPECT_EQ(Label(11), "100%");
    EXPECT_FLOAT_EQ(Fill(11), 1);
}

TEST_F(AwardsPanel, ScrollShowsWholeRowsInsideTheWindow) {
    auto* s = On<game::AchievementScroll>(h, "Achievements List");
    ASSERT_NE(s, nullptr);
    ASSERT_EQ(sky::CallOperation("Canvas/MainMenu.EnterAchieve"), "");
    h.Step(1);
    auto rowShown = [&](int n) { return Shown("Achievement " + std::to_string(n) + " Row"); };
    auto shownRows = [&] {
        std::vector<int> v;
        for (int n = 1; n <= 31; ++n)
            if (rowShown(n)) v.push_back(n);
        return v;
    };
    // The window holds six rows, and at the top of the list there is nothing to go up to, so the
    // up button is off.
    EXPECT_EQ(shownRows(), (std::vector<int>{1, 2, 3, 4, 5, 6}));
    EXPECT_FALSE(Shown("Achievements Up Button"));
    EXPECT_TRUE(Shown("Achievements Down Button"));
    const float top = h.Find("Achievement 1 Row")->position().y;

    // One press moves the list by three rows: the first row shown goes from 1 to 4.
    h.Press("Achievements Down Button");
    h.Release("Achievements Down Button");
    h.Step(1);
    EXPECT_EQ(shownRows(), (std::vector<int>{4, 5, 6, 7, 8, 9}));
    EXPECT_FLOAT_EQ(h.Find("Achievement 4 Row")->position().y, top) << "row 4 now sits at the top";

    // Twenty moves of three rows would be 60, but the list stops when its last six rows fill the
    // window, with row 31 - 6 + 1 = 26 at the top.
    for (int i = 0; i < 20; ++i) s->ScrollDown();
    h.Step(1);
    EXPECT_EQ(shownRows(), (std::vector<int>{26, 27, 28, 29, 30, 31}));
    EXPECT_FALSE(Shown("Achievements Down Button"));
    EXPECT_TRUE(Shown("Achievements Up Button"));

    for (int i = 0; i < 20; ++i) s->ScrollUp();
    h.Step(1);
    EXPECT_EQ(shownRows(), (std::vector<int>{1, 2, 3, 4, 5, 6}));
}

TEST_F(AwardsPanel, ADragMovesTheListByPixelsAndLettingGoGlidesToAWholeRow) {
    auto* s = On<game::AchievementScroll>(h, "Achievements List");
    ASSERT_NE(s, nullptr);
    ASSERT_EQ(sky::CallOperation("Canvas/MainMenu.EnterAchieve"), "");
    h.Step(1);
    auto shownRows = [&] {
        std::vector<int> v;
        for (int n = 1; n <= 31; ++n)
            if (Shown("Achievement " + std::to_string(n) + " Row")) v.push_back(n);
        return v;
    };
    const float top = h.Find("Achievement 1 Row")->position().y;
    // What the wheel and a finger send (through the list's scroll area): the rows follow by
    // pixels, and the two cut by the window's edges are both on.
    ASSERT_EQ(sky::CallOperation("Achievements List/ScrollArea.Scroll", 200.f), "");
    h.Step(1);
    // Rows lie 140 pixels apart: a scroll of 200 takes row 2 from 140 below the top line to 60
    // above it. Row 1 is then 200 above and wholly out of the window, while row 2 is cut by the
    // upper edge and row 8 by the lower one, so seven rows are on instead of six.
    EXPECT_FLOAT_EQ(h.Find("Achievement 2 Row")->position().y, top + 60);
    EXPECT_EQ(shownRows(), (std::vector<int>{2, 3, 4, 5, 6, 7, 8}));
    EXPECT_TRUE(Shown("Achievements Up Button"));
    // Held: it stays where the finger left it.
    h.Step(30);
    EXPECT_FLOAT_EQ(h.Find("Achievement 2 Row")->position().y, top + 60);
    // Let go: it glides back to the nearest whole row and rests there.
    ASSERT_EQ(sky::CallOperation("Achievements List/ScrollArea.Release"), "");
    // Two frames into the glide the row must be strictly between its two resting places, which
    // rules out both a jump to the end and a list that does not move.
    h.Step(2);
    const float moving = h.Find("Achievement 2 Row")->position().y;
    EXPECT_GT(moving, top);
    EXPECT_LT(moving, top + 60);
    // One second is enough to come to rest. 200 pixels are about 1.43 rows, so the nearest whole
    // row is one down and row 2 ends at the top.
    h.Step(60);
    EXPECT_FLOAT_EQ(h.Find("Achievement 2 Row")->position().y, top);
    EXPECT_EQ(shownRows(), (std::vector<int>{2, 3, 4, 5, 6, 7}));
    // FirstRow counts from 0, so 1 means that row 2 is at the top.
    EXPECT_EQ(s->FirstRow, 1);
    // It cannot be pulled past either end.
    ASSERT_EQ(sky::CallOperation("Achievements List/ScrollArea.Scroll", -5000.f), "");
    h.Step(1);
    EXPECT_EQ(shownRows(), (std::vector<int>{1, 2, 3, 4, 5, 6}));
    EXPECT_FALSE(Shown("Achievements Up Button"));
    // A million pixels is far beyond the 25 rows of 140 pixels, 3500 in all, that the list can
    // travel, so it must stop with row 26 at the top.
    ASSERT_EQ(sky::CallOperation("Achievements List/ScrollArea.Scroll", 1e6f), "");
    h.Step(1);
    EXPECT_EQ(shownRows(), (std::vector<int>{26, 27, 28, 29, 30, 31}));
    EXPECT_FALSE(Shown("Achievements Down Button"));
}

TEST_F(AwardsPanel, EntryBuilderHangsACopyUnderItsCategory) {
    auto* b = On<game::AchievementSystem>(h, "Achievement Menu");
    ASSERT_NE(b, nullptr);
    GameObject* panel = h.Find("Achievements Panel");
    const size_t before = panel->children().size();
    ASSERT_EQ(sky::CallOperation("Achievement Menu/AchievementSystem.CreateAchivement", "Achievements Panel"), "");
    h.Step(1);
    // Must hold before back() is used: it shows that a child was added, and the new one is
    // expected at the end of the list.
    ASSERT_EQ(panel->children().size(), before + 1);
    GameObject* entry = panel->children().back().get();
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->name(), "Achievement Entry");
    EXPECT_EQ(entry->transform().localScale.x, 1);
    EXPECT_EQ(entry->transform().localScale.y, 1);
}

// ---- Games-service managers ------------------------------------------------------------

sky::LocalGamesService& Local(Harness& h) { return dynamic_cast<sky::LocalGamesService&>(h.engine().games()); }

TEST(GamesServiceSignIn, StartSignsInOnceAndAFailureAfterASuccessKeepsLogin) {
    Harness h;
    ASSERT_TRUE(h.LoadScene(kMenu));
    auto* m = On<game::GooglePlayGamesMgr>(h, "GPGS Manager");
    ASSERT_NE(m, nullptr);
    // The first step runs the manager's start, which sends the request. The answer arrives in a
    // later frame, so here the attempt is still open and login is false.
    h.Step(1);
    EXPECT_TRUE(m->_authenticating);
    EXPECT_FALSE(m->login);
    h.Step(2);
    EXPECT_FALSE(m->_authenticating);
    EXPECT_TRUE(m->login);
    EXPECT_TRUE(m->Authenticated());

    // Signed out behind the manager's back (the other manager's sign-out button), then a
    // failed attempt: the menu keeps showing the signed-in buttons.
    Local(h).setSignInFails(true);
    // Goes straight to the service, so the manager is not told and its login flag stays true while
    // Authenticated() turns false. The failed attempt that follows must not clear the flag; the
    // manager's own sign-out below clears it.
    sky::GamesService::Get().SignOut();
    m->SignInToGooglePlay();
    h.Step(3);
    EXPECT_FALSE(m->_authenticating);
    EXPECT_FALSE(m->Authenticated());
    EXPECT_TRUE(m->login);

    m->SignOutFromGooglePlay();
    EXPECT_FALSE(m->login);
    EXPECT_FALSE(m->Authenticated());
}

// A press while a request is outstanding must not start a second one: its late answer would
// otherwise end the next attempt early.
TEST(GamesServiceSignIn, PressWhileOutstandingDoesNothingMore) {
    HarnessOptions o;
    // Set through the options because the manager asks to sign in during its first step: the
    // start's own request has to fail as well.
    o.gamesServiceFails = true;
    Harness h(o);
    ASSERT_TRUE(h.LoadScene(kMenu));
    auto* m = On<game::GooglePlayGamesMgr>(h, "GPGS Manager");
    h.Step(1);
    ASSERT_TRUE(m->_authenticating);
    m->SignInGooglePlayButton();  // while the start's request is outstanding
    h.Step(1);
    EXPECT_FALSE(m->_authenticating) << "the start's request has failed";
    EXPECT_FALSE(m->login);
    m->SignInGooglePlayButton();  // a new attempt
    // A request sent by the ignored press would be answered in this step and end the new attempt
    // one frame early. The attempt must therefore still be open here and close in the next step,
    // with its own answer.
    h.Step(1);
    EXPECT_TRUE(m->_authenticating) << "answered by a request that should never have been made";
    h.Step(1);
    EXPECT_FALSE(m->_authenticating);
    EXPECT_FALSE(m->login);
}

TEST(GamesServiceSignIn, ScreensOpenOnlyWhenSignedInForTheMenuManager) {
    for (bool fails : {false, true}) {
        SCOPED_TRACE(fails ? "sign-in fails" : "signed in");
        HarnessOptions o;
        o.gamesServiceFails = fails;
        Harness h(o);
        ASSERT_TRUE(h.LoadScene(kMenu));
        h.Step(3);
        auto* m = On<game::GooglePlayGamesMgr>(h, "GPGS Manager");
        m->ShowGooglePlayAchievements();
        EXPECT_EQ(h.engine().games().overlay(), fails ? "" : "achievements");
        // Closed between the two calls, so the second check cannot be met or spoiled by the screen
        // the first call opened.
        h.engine().games().CloseOverlay();
        m->ShowLeaderboardUI();
        EXPECT_EQ(h.engine().games().overlay(), fails ? "" : "leaderboard");
    }
}

// The two plainer managers take each result as it comes; GooglePlay's sign-out leaves bLogin
// and its screen opens regardless; its token is there only while signed in.
TEST(GamesServiceSignIn, PlainManagersTakeEachResult) {
    TempDir dir;
    const auto file = dir.path() / "managers.json";
    std::ofstream(file) << R"({"objects": [
        {"name": "GPGS", "components": [{"type": "GPGSMng"}]},
        {"name": "Play", "components": [{"type": "GooglePlay"}]}
    ]})";
    Harness h;
    ASSERT_TRUE(h.LoadScene(file, kMenu));
    auto* g = On<game::GPGSMng>(h, "GPGS");
    auto* p = On<game::GooglePlay>(h, "Play");
    ASSERT_NE(g, nullptr);
    ASSERT_NE(p, nullptr);
    h.Step(3);
    EXPECT_TRUE(g->bLogin);
    EXPECT_TRUE(p->bLogin);
    // An ASSERT, because the next line dereferences the optional and must not run when it is
    // empty.
    ASSERT_TRUE(p->GetTokens().has_value());
    EXPECT_FALSE(p->GetTokens()->empty());

    p->OnBtnLogoutClicked();
    EXPECT_TRUE(p->bLogin) << "sign-out leaves the flag";
    EXPECT_FALSE(p->GetTokens().has_value());
    // Called while signed out. This manager opens the screen without asking for a sign-in, unlike
    // the menu manager in the test above.
    p->ShowGooglePlayAchievements();
    EXPECT_EQ(h.engine().games().overlay(), "achievements");

    Local(h).setSignInFails(true);
    g->LoginGPGS();
    p->OnBtnLoginClicked();
    // Both managers talk to the same service, which now refuses; two steps are enough for both
    // answers to arrive.
    h.Step(2);
    EXPECT_FALSE(g->bLogin) << "a failed attempt clears it";
    EXPECT_FALSE(p->bLogin);
}

TEST(GamesServiceSignIn, ManagersKeepOneInstanceAcrossScenes) {
    Harness h;
    ASSERT_TRUE(h.LoadScene(kMenu));
    h.Step(3);
    auto* m = On<game::GooglePlayGamesMgr>(h, "GPGS Manager");
    AchievementSystem2* a = System(h);
    ASSERT_TRUE(h.LoadScene(kPlay));
    // Gives the play scene's start time to run, so that a second copy of a manager would have
    // removed itself before the count.
    h.Step(2);
    int managers = 0, systems = 0;
    // Walks every object instead of looking up names, since a lookup returns one object and would
    // hide a duplicate. Handles whose object is gone are skipped, and each comparison adds 0 or 1
    // to its count.
    for (auto r : sky::Objects::All()) {
        GameObject* o = r.get();
        if (!o) continue;
        managers += o->Get<game::GooglePlayGamesMgr>() != nullptr;
        systems += o->Get<AchievementSystem2>() != nullptr;
    }
    EXPECT_EQ(managers, 1);
    EXPECT_EQ(systems, 1);
    // A count of one could also mean that the new scene's copy replaced the old one. The pointers
    // taken in the menu show that the first instance is the one that stayed.
    EXPECT_EQ(On<game::GooglePlayGamesMgr>(h, "GPGS Manager"), m);
    EXPECT_EQ(System(h), a);
    EXPECT_TRUE(m->login) << "no second sign-in was asked for";
}

}  // namespace

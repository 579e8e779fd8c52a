// The local games service: sign-in timing, kept progress, its configuration, and the token.
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>

#include "platform/core/local_games_service.h"
#include "platform/core/settings_store.h"
#include "support/harness.h"

namespace sky {
namespace {

namespace fs = std::filesystem;
using test::Harness;
using test::HarnessOptions;
using test::TempDir;

// Reads in binary mode, so the bytes come back unaltered for the token search. A file that cannot
// be opened gives an empty string.
std::string ReadAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Runs the whole sequence once with a service that accepts and once with one that refuses, each on
// a fresh engine.
TEST(GamesService, SignInAnswersOnALaterFrame) {
    for (bool fails : {false, true}) {
        SCOPED_TRACE(fails ? "--games-service fail" : "--games-service ok");
        HarnessOptions o;
        o.gamesServiceFails = fails;
        Harness h(o);
        GamesService& g = h.engine().games();
        h.Step(3);

        long askedAt = h.engine().frameCount();
        int answers = 0;
        long answeredAt = -1;
        bool result = !fails;
        g.Authenticate([&](bool ok) {
            ++answers;
            result = ok;
            answeredAt = h.engine().frameCount();
        });
        // The callback must not run inside Authenticate itself, so a caller can finish its own
        // set-up before the answer arrives.
        EXPECT_EQ(answers, 0) << "answered at once";
        h.Step(1);
        h.Step(2);
        // Three frames have passed by now. Exactly one answer also rules out a callback that
        // repeats on later frames.
        EXPECT_EQ(answers, 1);
        EXPECT_GT(answeredAt, askedAt);
        EXPECT_EQ(result, !fails);
        EXPECT_EQ(g.IsAuthenticated(), !fails);
        EXPECT_EQ(g.GetIdToken().empty(), fails);

        // Runs after a refused sign-in too, so SignOut must also cope with nobody being signed in.
        // It takes effect at once, without a frame in between.
        g.SignOut();
        EXPECT_FALSE(g.IsAuthenticated());
        EXPECT_EQ(g.GetIdToken(), "");
    }
}

TEST(GamesService, ShippedConfigurationHas31DistinctNamedAchievements) {
    Harness h;
    const auto& ids = h.engine().games().AchievementIds();
    EXPECT_EQ(ids.size(), 31u);
    // The set drops repeats, so equal sizes mean that no identifier occurs twice.
    EXPECT_EQ(std::set<std::string>(ids.begin(), ids.end()).size(), ids.size());
    // The service's screen shows each by name, as the awards panel does.
    const auto& list = h.engine().games().Achievements();
    ASSERT_EQ(list.size(), ids.size());
    std::set<std::string> names;
    for (size_t i = 0; i < list.size(); ++i) {
        // Both lists must keep the same order, since an index into one is used for the other.
        EXPECT_EQ(list[i].id, ids[i]);
        EXPECT_FALSE(list[i].name.empty()) << ids[i];
        EXPECT_FALSE(list[i].description.empty()) << ids[i];
        names.insert(list[i].name);
    }
    EXPECT_EQ(names.size(), list.size());
    EXPECT_EQ(list[0].name, "Fledgling");
}

TEST(GamesService, AnAchievementIsAnIdentifierOrAnIdentifierWithItsName) {
    TempDir dir;
    fs::path config = dir.path() / "games_service.json";
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before the service reads it.
    std::ofstream(config) << R"({"identity": {"appId": "a"}, "leaderboard": "b", "achievements": [
        "plain", {"id": "named", "name": "Named One", "description": "Do the thing."}, {"id": "bare"}]})";
    SettingsStore store(dir.path(), true);
    LocalGamesService g(store, false, config);
    ASSERT_EQ(g.AchievementIds(), (std::vector<std::string>{"plain", "named", "bare"}));
    ASSERT_EQ(g.Achievements().size(), 3u);
    // A plain string carries only an identifier, so its name stays empty rather than repeating the
    // identifier.
    EXPECT_EQ(g.Achievements()[0].name, "");
    EXPECT_EQ(g.Achievements()[1].name, "Named One");
    EXPECT_EQ(g.Achievements()[1].description, "Do the thing.");
    EXPECT_EQ(g.Achievements()[2].id, "bare");
}

// The ASSERT returns only from this helper, not from the test that called it. The null callback
// shows that a caller may leave the answer unheard.
void SignIn(Harness& h) {
    h.engine().games().Authenticate(nullptr);
    h.Step(2);
    ASSERT_TRUE(h.engine().games().IsAuthenticated());
}

TEST(GamesService, ProgressKeepsTheBestAndSurvivesRestart) {
    TempDir dir;
    HarnessOptions o;
    o.dataDir = dir.path();
    std::string id0, id1;
    {
        // The inner scope destroys the first engine before a second one opens the same data
        // folder, which is what stands for a restart.
        Harness h(o);
        GamesService& g = h.engine().games();
        id0 = g.AchievementIds().at(0);
        id1 = g.AchievementIds().at(1);

        // Signed out, nothing is accepted.
        int refused = 0;
        // Adds 1 for a refusal and 0 for an acceptance. Had this 100 been kept, the 60 expected
        // for id0 at the end would read 100.
        g.ReportProgress(id0, 100, [&](bool ok) { refused += !ok; });
        h.Step(2);
        EXPECT_EQ(refused, 1);
        EXPECT_TRUE(g.Reports().empty());

        SignIn(h);
        g.ReportProgress(id0, 60, nullptr);
        // A lower report must not replace a higher one: 60 then 30 leaves 60.
        g.ReportProgress(id0, 30, nullptr);
        g.ReportProgress(id1, 250, nullptr);  // brought back to 100
        g.ReportProgress("not-configured", 100, [&](bool ok) { refused += !ok; });
        g.ReportScore("board", 500);
        g.ReportScore("board", 300);
        h.Step(2);
        EXPECT_EQ(refused, 2);
    }
    Harness h(o);
    // This engine never signs in, so the reports can only come from what the first one saved in
    // the data folder.
    auto reports = h.engine().games().Reports();
    // Two entries, one each for id0 and id1; the unconfigured identifier left none.
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_EQ(reports[0].id, id0);
    EXPECT_DOUBLE_EQ(reports[0].progress, 60);
    EXPECT_GT(reports[0].firstReport, 0);
    EXPECT_EQ(reports[1].id, id1);
    EXPECT_DOUBLE_EQ(reports[1].progress, 100);
    // The reference cast throws std::bad_cast if the engine runs another kind of service.
    auto& local = dynamic_cast<LocalGamesService&>(h.engine().games());
    EXPECT_EQ(local.scores().at("board"), 500);
}

TEST(GamesService, TokenIsNeverPrintedOrStored) {
    TempDir dir;
    HarnessOptions o;
    o.dataDir = dir.path();
    // Output is switched on, otherwise the search of the printed text would have little to look
    // through.
    o.quiet = false;
    std::string token;
    // Capturing starts before the engine exists and ends after its scope closes, so start-up and
    // shutdown output are both searched.
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    {
        Harness h(o);
        SignIn(h);
        GamesService& g = h.engine().games();
        // Copied while signed in, because SignOut leaves GetIdToken empty.
        token = g.GetIdToken();
        for (auto& id : g.AchievementIds()) g.ReportProgress(id, 100, nullptr);
        g.ReportScore("board", 1);
        h.Step(5);
        g.SignOut();
        h.Step(1);
    }
    std::string printed = testing::internal::GetCapturedStdout() + testing::internal::GetCapturedStderr();
    // Guards the searches below: an empty token would be found at position 0 of any text, and a
    // very short one could match by chance.
    ASSERT_GE(token.size(), 16u);
    EXPECT_EQ(printed.find(token), std::string::npos);
    for (auto& e : fs::recursive_directory_iterator(dir.path()))
        if (e.is_regular_file()) {
            EXPECT_EQ(ReadAll(e.path()).find(token), std::string::npos) << e.path();
        }

    // A new sign-in makes a new token.
    Harness h(o);
    SignIn(h);
    EXPECT_NE(h.engine().games().GetIdToken(), token);
}

// Each case builds the service on a faulty file and expects one line on stderr that holds the
// file's path and the reason.
TEST(GamesService, BrokenConfigurationIsNamedAndTheGameGoesOn) {
    struct Case {
        const char* what;
        const char* text;  // nullptr: no file at all
        const char* expected;
    };
    const Case cases[] = {
        {"missing", nullptr, "cannot read"},
        {"not JSON", "{\"identity\": ", "expected a JSON object"},
        {"ids not strings", R"({"identity": {"appId": "a"}, "achievements": [1, 2], "leaderboard": "b"})",
         "non-empty strings"},
        {"duplicate ids", R"({"identity": {"appId": "a"}, "achievements": ["x", "x"], "leaderboard": "b"})",
         "'x' appears twice"},
        {"an entry without its id", R"({"identity": {"appId": "a"}, "achievements": [{"name": "N"}], "leaderboard": "b"})",
         "{\"id\", \"name\", \"description\"} objects"},
        {"the same id as text and entry",
         R"({"identity": {"appId": "a"}, "achievements": ["x", {"id": "x"}], "leaderboard": "b"})", "'x' appears twice"},
        {"no leaderboard", R"({"identity": {"appId": "a"}, "achievements": ["x"]})", "\"leaderboard\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        fs::path config = dir.path() / "games_service.json";
        // The "missing" case has no text, so the file is never created.
        if (c.text) std::ofstream(config) << c.text;
        SettingsStore store(dir.path(), true);
        testing::internal::CaptureStderr();
        LocalGamesService g(store, false, config);
        std::string err = testing::internal::GetCapturedStderr();
        EXPECT_NE(err.find(config.string()), std::string::npos) << err;
        EXPECT_NE(err.find(c.expected), std::string::npos) << err;
        // One newline means one message, even where an entry could be faulted more than once.
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
        // A faulty file is rejected as a whole: with "x" listed twice, not even the first "x" is
        // kept.
        EXPECT_TRUE(g.AchievementIds().empty());
        EXPECT_TRUE(g.Achievements().empty());
        // Sign-in still works; reports are refused rather than crashing.
        bool answered = false;
        g.Authenticate([&](bool ok) { answered = ok; });
        // No engine runs here, so the test calls Tick itself in place of two frames.
        g.Tick();
        g.Tick();
        EXPECT_TRUE(answered);
        // Sign-in has succeeded by now, so the refusal comes from the empty achievement list,
        // although several of the files do name "x".
        g.ReportProgress("x", 100, nullptr);
        EXPECT_TRUE(g.Reports().empty());
    }
}

}  // namespace
}  // namespace sky

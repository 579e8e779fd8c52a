// The game against the real leaderboard service: PostgreSQL in a temporary folder and
// skyhen-service on a loopback port (tests/support/service/local_service.h), and the built game
// as a player's process. The game makes its account on the first contact, plays on tickets the
// service issued, submits each run when it ends, and the score the service computes by
// replaying the run is the one the game played; it appears on the board under the game's name.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <map>
#include <sstream>
#include <thread>

#include <nlohmann/json.hpp>

#include "menus/leaderboard_text.h"
#include "support/game_process.h"
#include "support/harness.h"
#include "support/service/local_service.h"

namespace sky::test {
namespace {

using Json = nlohmann::json;

// A player's session, as script lines: through the menu to an Easy run, through its cards, one
// tap that takes the chicken off its start cloud; left alone after it, the chicken falls and the
// run is lost. Then the game manager is read.
std::string FallingRun() {
    std::string s = "200 call Main Camera/MainMenuCam.Skip\n"
                    "240 press Start Button\n241 release Start Button\n"
                    "280 press Easy Button\n281 release Easy Button\n";
    for (int f = 600; f <= 900; f += 40)
        s += std::to_string(f) + " press Tutorial Next Button\n" + std::to_string(f + 1) + " release Tutorial Next Button\n";
    s += "1300 press Jump Button\n1306 release Jump Button\n";
    s += "1800 dump Game Manager/GameManeger.PlayerDead Game Manager/GameManeger.Score Game Manager/GameManeger.Assisted\n";
    return s;
}

// The board of `mode` once it holds `count` entries (or after `seconds`).
Json BoardWith(const std::string& url, const std::string& mode, size_t count, int seconds = 60) {
    Reply r;
    for (auto until = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
         std::chrono::steady_clock::now() < until; std::this_thread::sleep_for(std::chrono::milliseconds(200))) {
        r = Call(url, "GET", "/v1/boards/" + mode + "?limit=100");
        if (r.status == 200 && r.body["entries"].size() >= count) return r.body;
    }
    return r.body;
}

TEST(OnlineEndToEnd, TheHeadlessGamePlaysOnTheServiceAndItsVerifiedScoreIsOnTheBoard) {
    LocalService service;
    std::string error;
    ASSERT_GE(service.Start({}, error), 0) << error;
    TempDir dir;
    const std::string data = (dir.path() / "data").string();

    {
        std::ofstream script(dir.path() / "player.script");
        script << FallingRun();
    }
    GameResult game = RunGame(dir.path(), {"--headless", "--scene", "1", "--data-dir", data, "--service", service.url(),
                                           "--script", (dir.path() / "player.script").string(), "--frames", "2400"});
    ASSERT_EQ(game.status, 0) << game.err;
    Json end = Json::parse(game.out.substr(0, game.out.find('\n')), nullptr, false);
    ASSERT_TRUE(end.is_object()) << game.out;
    ASSERT_EQ(end["Game Manager/GameManeger.PlayerDead"], true) << game.out;
    ASSERT_EQ(end["Game Manager/GameManeger.Assisted"], false);
    const long long played = end["Game Manager/GameManeger.Score"].get<long long>();
    ASSERT_GT(played, 0);
    // Nothing a player or a log would see gives the account's secret away.
    EXPECT_EQ(game.err.find("Bearer"), std::string::npos) << game.err;

    // The run went to the service when it was lost (the session may end at once after it: what
    // is in flight then still goes), was replayed there to the same score, and is on the board.
    Json board = BoardWith(service.url(), "main", 1);
    ASSERT_EQ(board["entries"].size(), 1u) << board.dump() << "\n" << service.log(0).substr(0, 3000);
    const Json& entry = board["entries"][0];
    EXPECT_EQ(entry["rank"], 1);
    EXPECT_EQ(entry["score"].get<long long>(), played);
    Reply run = Call(service.url(), "GET", "/v1/runs/" + entry["run"].get<std::string>());
    EXPECT_EQ(run.body["status"], "verified") << run.text;
    EXPECT_EQ(run.body["mode"], "main");

    // The next session of the same player: the same account, its place on the board shown, and
    // nothing sent again.
    {
        std::ofstream script(dir.path() / "look.script");
        // The menu stays (its idle reset put off) while the board comes back over the network,
        // read every thousand frames.
        script << "1 set Main Camera/MainMenuReset.ResetTime 100000\n200 call Main Camera/MainMenuCam.Skip\n"
                  "230 call Leaderboard/LeaderboardScreen.Open\n";
        for (int f = 1000; f <= 200000; f += 1000) script << f << " dump Leaderboard You/Text.text\n";
    }
    GameResult look = RunGame(dir.path(), {"--headless", "--scene", "1", "--data-dir", data, "--script",
                                           (dir.path() / "look.script").string()});
    ASSERT_EQ(look.status, 0) << look.err;
    EXPECT_NE(look.out.find("You: #1 with " + game::board_text::Thousands(played)), std::string::npos) << look.out;
    EXPECT_EQ(BoardWith(service.url(), "main", 2, 1)["entries"].size(), 1u);
}

}  // namespace
}  // namespace sky::test

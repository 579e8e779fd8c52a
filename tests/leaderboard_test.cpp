// The leaderboard screen of the menu and the result screens' line about the run, offline and
// with what an online service would hand the game.
#include <gtest/gtest.h>

#include "achievements/google_play_games_mgr.h"
#include "menus/leaderboard_name.h"
#include "menus/leaderboard_screen.h"
#include "menus/leaderboard_text.h"
#include "platform/games_service.h"
#include "platform/ui.h"
#include "support/harness.h"

namespace sky {
namespace {

using game::board_text::Describe;
using game::board_text::Thousands;
using game::board_text::Verdict;

TEST(LeaderboardText, TheRunsVerdictInThePlayersWords) {
    using S = RunResult::State;
    struct Case {
        RunResult run;
        std::string said;
    };
    const Case cases[] = {
        {{S::None, "", 0, 0, ""}, ""},
        {{S::Unsent, "main", 900, 0, "assist was on"}, "Not verified: assist was on"},
        {{S::Waiting, "main", 900, 0, ""}, "Saved: it goes out when the network is back"},
        {{S::Checking, "main", 900, 0, ""}, "Checking your run..."},
        {{S::Verified, "daily", 900, 12, ""}, "#12 today"},
        {{S::Verified, "main", 900, 3, ""}, "#3 of all time"},
        {{S::Verified, "ufo", 900, 1, ""}, "#1 in the UFO stage"},
        {{S::Verified, "main", 123456, 0, ""}, "Verified: 123,456"},
        {{S::Rejected, "main", 900, 0, "the seed differs"}, "Not verified: the seed differs"},
    };
    for (const Case& c : cases) EXPECT_EQ(Verdict(c.run), c.said);
    EXPECT_EQ(Thousands(0), "0");
    EXPECT_EQ(Thousands(999), "999");
    EXPECT_EQ(Thousands(1000), "1,000");
    EXPECT_EQ(Thousands(1234567), "1,234,567");
    EXPECT_EQ(Thousands(-45000), "-45,000");
}

TEST(LeaderboardText, TheBoardsStateIsSaidOverTheList) {
    BoardView v;
    v.state = BoardView::State::Unreachable;
    v.note = "could not connect";
    EXPECT_EQ(Describe(v, "main", true).status, "Can't reach the scores: could not connect");
    v.state = BoardView::State::Ready;
    EXPECT_EQ(Describe(v, "main", true).status, "No scores yet. Be the first!");
    EXPECT_EQ(Describe(v, "main", true).you, "Not on this board yet");
    v.myRank = 4;
    v.myScore = 12500;
    v.entries.push_back({1, "Ace", 90000, "r1", true, false});
    EXPECT_EQ(Describe(v, "main", true).you, "You: #4 with 12,500");
    EXPECT_EQ(Describe(v, "main", true).status, "");
    EXPECT_EQ(Describe(v, "daily", true).note, "Everyone flies the same city today.");
    BoardView local;
    EXPECT_EQ(Describe(local, "main", false).you, "No best score yet");
    EXPECT_EQ(Describe(local, "ufo", false).status, "Online scores only");
}

// The menu with the leaderboard open, offline: the best score kept on this device is its row.
TEST(LeaderboardScreen, OfflineItShowsTheBestKeptOnThisDeviceAndOpensForTheServicesRequest) {
    test::Harness h;
    ASSERT_TRUE(h.LoadScene(1));
    h.Step(5);  // signed in to the local service
    GamesService& g = h.engine().games();
    ASSERT_TRUE(g.IsAuthenticated());
    g.ReportScore(g.LeaderboardId(), 4200);

    auto* screen = test::On<game::LeaderboardScreen>(h, "Leaderboard");
    ASSERT_TRUE(screen);
    GameObject* panel = h.Find("Leaderboard Panel");
    ASSERT_TRUE(panel);
    EXPECT_FALSE(panel->activeSelf());
    // The games service's own "show the leaderboard" opens this screen, not an overlay.
    test::On<game::GooglePlayGamesMgr>(h, "GPGS Manager")->ShowLeaderboardUI();
    h.Step(2);
    EXPECT_TRUE(panel->activeSelf());
    EXPECT_EQ(g.overlay(), "");

    GameObject* content = h.Find("Leaderboard Content");
    ASSERT_TRUE(content);
    ASSERT_EQ(content->children().size(), 1u);
    GameObject* row = content->children()[0].get();
    ASSERT_TRUE(row);
    auto text = [&](GameObject* r, const char* child) {
        for (auto& c : r->children())
            if (c.get() && c.get()->name() == child) return c.get()->Get<Text>()->text;
        return std::string("?");
    };
    EXPECT_EQ(text(row, "Board Score"), "4,200");
    EXPECT_EQ(test::On<Text>(h, "Leaderboard You")->text, "Your best: 4,200");
    // Kept on this device: no seal.
    for (auto& c : row->children())
        if (c.get() && c.get()->name() == "Board Verified") {
            EXPECT_FALSE(c.get()->activeSelf());
        }

    screen->ShowUfo();
    h.Step(2);
    EXPECT_EQ(content->children().size(), 0u);
    EXPECT_EQ(test::On<Text>(h, "Leaderboard Status")->text, "Online scores only");
    EXPECT_FALSE(h.Find("Leaderboard Play Today Button")->activeSelf()) << "today's run needs the service";
    screen->Close();
    h.Step();
    EXPECT_FALSE(panel->activeSelf());
}

}  // namespace
}  // namespace sky

namespace sky {
namespace {

// The name panel spells a name a letter at a time; offline there is nothing to name.
TEST(LeaderboardName, TheArrowsSpellANameAndOfflineTheButtonStaysAway) {
    test::Harness h;
    ASSERT_TRUE(h.LoadScene(1));
    h.Step(5);
    auto* name = test::On<game::LeaderboardName>(h, "Leaderboard");
    ASSERT_TRUE(name);
    EXPECT_FALSE(h.Find("Leaderboard Name Button")->activeSelf()) << "no online service: no name to set";
    test::On<game::LeaderboardScreen>(h, "Leaderboard")->Open();
    name->Open();
    h.Step();
    EXPECT_EQ(name->Spelled(), "");
    name->Up();     // A
    name->Right();
    name->Down();   // the space before "A" going down is the end of the list: "."
    name->Down();   // "_"
    name->Right();
    name->Up();
    name->Up();     // B
    EXPECT_EQ(name->Spelled(), "A_B");
    name->Left();
    name->Left();
    name->Left();   // held at the first slot
    EXPECT_EQ(name->Cursor, 0);
    h.Step();
    auto* first = h.Find("Name Slot 1");
    ASSERT_TRUE(first);
    EXPECT_EQ(first->Get<Text>()->text, "A");
    EXPECT_EQ(first->Get<Image>()->sprite, "name_slot_on");
    name->Save();
    EXPECT_EQ(test::On<Text>(h, "Leaderboard Name Note")->text, "Not taken: there is no service to name you on");
}

}  // namespace
}  // namespace sky

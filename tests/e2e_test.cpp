// The whole game end to end: the skyhen program started as a player starts it, driven by taps on
// the on-screen buttons; the in-process harness only where a check has to look inside a scene.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/autoplay.h"
#include "menus/game_clear_system.h"
#include "menus/main_menu_ufo.h"
#include "platform/core/settings_store.h"
#include "platform/settings.h"
#include "platform/ui.h"
#include "player/player.h"
#include "run/game_maneger.h"
#include "support/harness.h"

namespace sky {
namespace {

namespace fs = std::filesystem;
using json = nlohmann::json;
using test::Harness;
using test::TempDir;

constexpr int kOpening = 0, kMenu = 1, kPlay = 2, kUFO = 3, kEnding = 4;

std::string ReadAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string Quoted(const fs::path& p) { return "'" + p.string() + "'"; }

struct Result {
    int status = -1;
    std::string out, err;
    std::vector<json> dumps;  // one per stdout line that is a JSON object

    // The value dumped under `key` at `frame`, or null.
    json At(long frame, const std::string& key) const {
        for (const json& d : dumps)
            if (d.value("frame", -1L) == frame && d.contains(key)) return d[key];
        return nullptr;
    }
};

// Runs the built program with arguments written as for a shell (the tests choose them).
Result Skyhen(const fs::path& dir, const std::string& args) {
    const fs::path out = dir / "stdout", err = dir / "stderr";
    const std::string cmd = "'" + std::string(SKYHEN_BINARY_DIR) + "/skyhen' " + args + " >" + Quoted(out) +
                            " 2>" + Quoted(err) + " </dev/null";
    Result r;
    const int raw = std::system(cmd.c_str());
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    r.out = ReadAll(out);
    r.err = ReadAll(err);
    std::istringstream lines(r.out);
    for (std::string line; std::getline(lines, line);) {
        json j = json::parse(line, nullptr, false);
        if (j.is_object()) r.dumps.push_back(std::move(j));
    }
    return r;
}

bool Active(const json& object) { return object.is_object() && object.value("active", false); }

// A session of the real program, played the way a player plays: the script grows as the test
// goes, and every wait replays the session so far with a dump on each frame of a window, the way
// a player watches the screen for the moment to tap. With a fixed seed the replay is the same
// game frame for frame, so the frame found is the frame the next tap lands on.
class Session {
public:
    // Every run starts from a copy of `startData` (no folder: an empty store), so what one
    // replay stores cannot leak into the next.
    Session(fs::path dir, std::string flags, fs::path startData = {})
        : dir_(std::move(dir)), flags_(std::move(flags)), start_(std::move(startData)) {}

    // The data folder of the latest run.
    fs::path data() const { return dir_ / "data"; }

    void Add(long frame, const std::string& text) { lines_.emplace(frame, text); }
    // A finger down and up on a button in one frame; the button's state at that moment is
    // dumped too, so the final run can show the tap landed on a live control.
    void Tap(long frame, const std::string& button) {
        Add(frame, "dump \"" + button + "\"");
        Add(frame, "press " + button);
        Add(frame, "release " + button);
        taps_.emplace_back(frame, button);
    }

    // The first frame in [from, from + limit) at whose start `item` satisfies `ok`; -1 (and a
    // test failure naming what was seen) when it never does.
    long WaitFor(long from, long limit, const std::string& item, const std::function<bool(const json&)>& ok) {
        std::vector<std::string> extra;
        for (long f = from; f < from + limit; ++f) extra.push_back(std::to_string(f) + " dump " + item);
        Result r = Play(extra);
        const std::string key = Unquoted(item);
        json last;
        for (const json& d : r.dumps) {
            if (!d.contains(key) || d.value("frame", -1L) < from) continue;
            last = d[key];
            if (ok(last)) return d["frame"].get<long>();
        }
        ADD_FAILURE() << "waited from frame " << from << " for " << limit << " frames on " << item
                      << "; last seen: " << last.dump() << "\nstderr: " << r.err;
        return -1;
    }

    // The script so far, with `extra` lines merged in (after the session's own within a frame),
    // and `flags` added to the session's.
    Result Play(const std::vector<std::string>& extra = {}, const std::string& flags = "") {
        std::multimap<long, std::string> all = lines_;
        for (const std::string& l : extra) all.emplace(std::stol(l), l.substr(l.find(' ') + 1));
        return Start(all, flags);
    }

    // Replays a recording of this session with only its own dump lines as the script (not those
    // of the taps: a recording's presses run before a script's lines within a frame, so those
    // would see each button after its tap).
    Result Replay(const fs::path& recording) {
        std::multimap<long, std::string> dumps;
        for (const auto& [frame, text] : lines_)
            if ((text.rfind("dump ", 0) == 0 && !IsTapDump(frame, text)) || text == "quit") dumps.emplace(frame, text);
        return Start(dumps, "--replay " + Quoted(recording));
    }

    // The dumps of a run of this session without those of the taps.
    std::vector<json> WithoutTaps(const Result& r) const {
        std::vector<json> kept;
        for (const json& d : r.dumps) {
            bool tap = false;
            for (const auto& [frame, button] : taps_)
                tap = tap || (d.value("frame", -1L) == frame && d.size() == 2 && d.contains(Unquoted(button)));
            if (!tap) kept.push_back(d);
        }
        return kept;
    }

    // Every tap of the session landed on a button that was shown.
    void ExpectTapsLanded(const Result& r) const {
        for (const auto& [frame, button] : taps_)
            EXPECT_TRUE(Active(r.At(frame, Unquoted(button)))) << button << " at frame " << frame << " was not shown: " << r.At(frame, Unquoted(button)).dump();
    }

private:
    Result Start(const std::multimap<long, std::string>& lines, const std::string& flags) {
        const fs::path script = dir_ / "script.txt";
        std::ofstream s(script);
        for (const auto& [frame, text] : lines) s << frame << ' ' << text << '\n';
        s.close();
        // E2E_KEEP=<file> keeps the latest script, to replay a failing session by hand.
        if (std::getenv("E2E_KEEP")) fs::copy_file(script, std::getenv("E2E_KEEP"), fs::copy_options::overwrite_existing);
        fs::remove_all(data());
        if (!start_.empty()) fs::copy(start_, data(), fs::copy_options::recursive);
        return Skyhen(dir_, flags_ + " " + flags + " --data-dir " + Quoted(data()) + " --script " + Quoted(script));
    }

    bool IsTapDump(long frame, const std::string& text) const {
        for (const auto& [f, button] : taps_)
            if (f == frame && text == "dump \"" + button + "\"") return true;
        return false;
    }

    static std::string Unquoted(const std::string& item) {
        return item.size() >= 2 && item.front() == '"' ? item.substr(1, item.size() - 2) : item;
    }

    fs::path dir_;
    std::string flags_;
    fs::path start_;
    std::multimap<long, std::string> lines_;
    std::vector<std::pair<long, std::string>> taps_;
};

auto Equals(int v) {
    return [v](const json& j) { return j.is_number() && j.get<int>() == v; };
}
bool Shown(const json& j) { return Active(j); }
bool Hidden(const json& j) { return j.is_object() && !Active(j); }

// The 3-2-1 count at the start of a run: the chicken is free once it has run out.
const char* const kReady = "Countdown System/Countdown.ReadyTime";
bool CountedDown(const json& j) { return j.is_number() && j.get<double>() <= 0; }

}  // namespace

// ---- 1. start-up to the menu, a run lost, restarted, and left for the menu ---------------------

TEST(EndToEnd, OpeningMenuTutorialRunLostRestartsAndQuitToTheMenuByTaps) {
    TempDir dir;
    Session s(dir.path(), "--headless");

    s.Tap(30, "Canvas/Cut Scene");
    const long menu = s.WaitFor(30, 600, "@scene", Equals(kMenu));
    ASSERT_GE(menu, 0);
    s.Tap(menu + 5, "Canvas/Skip Button");
    s.Tap(menu + 7, "Canvas/Start Button");
    s.Tap(menu + 9, "Canvas/Difficulty Select/Normal Button");
    const long play = s.WaitFor(menu + 9, 600, "@scene", Equals(kPlay));
    ASSERT_GE(play, 0);

    // A first run opens on the four tutorial pages.
    for (int page = 0; page < 4; ++page) s.Tap(play + 10 + 2 * page, "Canvas/Tutorial/Tutorial Next Button");
    const long tutorialDone = play + 17;

    // One tap once the chicken can be steered, then no hands on the controls: the start cloud
    // drifts off and the chicken falls, and the run is lost.
    const long control1 = s.WaitFor(tutorialDone, 600, kReady, CountedDown);
    ASSERT_GE(control1, 0);
    s.Tap(control1 + 20, "Canvas/Jump Button");
    const long lost = s.WaitFor(control1 + 20, 3000, "\"Game Over Screen 2\"", Shown);
    ASSERT_GE(lost, 0);
    s.Tap(lost + 60, "Game Over Retry Button");
    const long run2 = s.WaitFor(lost + 60, 600, "\"Game Over Screen 2\"", Hidden);
    ASSERT_GE(run2, 0);

    // The second run has no tutorial; once the chicken can be steered, restart from the pause menu.
    const long control2 = s.WaitFor(run2 + 2, 600, kReady, CountedDown);
    ASSERT_GE(control2, 0);
    const long pause2 = control2 + 30;
    s.Tap(pause2, "Canvas/Pause Button");
    s.Tap(pause2 + 2, "Restart Button");
    s.Tap(pause2 + 4, "Restart Yes Button");
    const long run3 = s.WaitFor(pause2 + 4, 600, kReady, [](const json& j) { return !CountedDown(j); });
    ASSERT_GE(run3, 0);
    const long control3 = s.WaitFor(run3 + 1, 600, kReady, CountedDown);
    ASSERT_GE(control3, 0);

    // And leave the third run for the menu the same way.
    const long pause3 = control3 + 30;
    s.Tap(pause3, "Canvas/Pause Button");
    s.Tap(pause3 + 2, "Quit Button");
    s.Tap(pause3 + 4, "Quit Yes Button");
    const long back = s.WaitFor(pause3 + 4, 600, "@scene", Equals(kMenu));
    ASSERT_GE(back, 0);

    // The whole session once more, watched at the moments that matter.
    const long shown = lost + 59;  // the game-over screen just before the retry tap
    s.Add(tutorialDone + 1, "dump Game Manager/GameManeger.TutorialCheck \"Canvas/Tutorial\"");
    s.Add(shown, "dump Game Over Best/Text.text @settings");
    s.Add(run2 + 1, "dump @scene Game Manager/GameManeger.TutorialCheck");
    s.Add(pause2 + 1, "dump @time \"Pause Menu\"");
    s.Add(run3 + 1, "dump @scene @time Game Manager/GameManeger.Score \"Pause Menu\" \"Restart Menu\"");
    s.Add(back + 1, "dump @time @settings");
    // The quit a frame later: a recording ends on a quit line that a replay runs ahead of the
    // script's lines of that frame, so a dump beside the quit would be missing from the replay.
    s.Add(back + 2, "quit");
    const fs::path recording = dir.path() / "session.txt";
    Result r = s.Play({}, "--record " + Quoted(recording));
    ASSERT_EQ(r.status, 0) << r.err;
    s.ExpectTapsLanded(r);

    // A session played by taps, pauses and scene changes replays to the same moments.
    Result replayed = s.Replay(recording);
    ASSERT_EQ(replayed.status, 0) << replayed.err;
    EXPECT_EQ(replayed.dumps, s.WithoutTaps(r));
    EXPECT_GE(replayed.dumps.size(), 6u);

    EXPECT_EQ(r.At(tutorialDone + 1, "Game Manager/GameManeger.TutorialCheck"), false);
    EXPECT_TRUE(Hidden(r.At(tutorialDone + 1, "Canvas/Tutorial")));

    // The best score on the game-over screen is the one in the store, and the run scored.
    const json stored = r.At(shown, "@settings");
    ASSERT_TRUE(stored.is_object()) << r.out;
    EXPECT_GT(stored.value("High Score", 0), 0);
    EXPECT_EQ(r.At(shown, "Game Over Best/Text.text"), std::to_string(stored.value("High Score", -1)));
    EXPECT_EQ(stored.value("TutorialTime", 0), 1);

    // The retry is a new run of the same scene, without the tutorial this time.
    EXPECT_EQ(r.At(run2 + 1, "@scene"), kPlay);
    EXPECT_EQ(r.At(run2 + 1, "Game Manager/GameManeger.TutorialCheck"), false);

    // The pause stops the clock; the restart gives a fresh run that runs at full speed.
    EXPECT_EQ(r.At(run3 + 1, "@scene"), kPlay);
    EXPECT_EQ(r.At(pause2 + 1, "@time")["timeScale"], 0.0);
    EXPECT_TRUE(Shown(r.At(pause2 + 1, "Pause Menu")));
    EXPECT_EQ(r.At(run3 + 1, "@time")["timeScale"], 1.0);
    EXPECT_EQ(r.At(run3 + 1, "Game Manager/GameManeger.Score"), 0);
    EXPECT_TRUE(Hidden(r.At(run3 + 1, "Pause Menu")));
    EXPECT_TRUE(Hidden(r.At(run3 + 1, "Restart Menu")));

    // Back in the menu at full speed, with the tutorial and the best score kept.
    EXPECT_EQ(r.At(back + 1, "@time")["timeScale"], 1.0);
    const json end = r.At(back + 1, "@settings");
    EXPECT_EQ(end.value("TutorialTime", 0), 1);
    EXPECT_GE(end.value("High Score", 0), stored.value("High Score", 0));
}

// ---- 2. the UFO stage, entered from the menu and flown to its end -------------------------------

// In-process, to watch the stage clear from inside; the autoplay pilot flies the chicken with the
// same jump button a player holds.
TEST(EndToEnd, TheUFOButtonLeadsToItsStageAndThePilotFliesItToTheStageClear) {
    Harness h;
    ASSERT_TRUE(h.LoadScene(kOpening));
    auto tap = [&](const char* button) {
        GameObject* o = h.Find(button);
        ASSERT_NE(o, nullptr) << button;
        EXPECT_TRUE(o->activeInHierarchy()) << button << " is not shown";
        h.Press(button);
        h.Release(button);
    };
    auto stepUntil = [&](const std::function<bool()>& done, int limit) {
        for (int n = 0; n < limit && !done(); ++n) h.Step();
        return done();
    };
    h.Step(30);
    tap("Canvas/Cut Scene");
    ASSERT_TRUE(stepUntil([&] { return h.engine().activeScene() == kMenu; }, 600));
    // The UFO crosses the sky and waits at its mark to be caught.
    GameObject* ufo = h.Find("UFO");
    ASSERT_NE(ufo, nullptr);
    auto* flight = ufo->Get<game::MainMenuUFO>();
    ASSERT_NE(flight, nullptr);
    ASSERT_TRUE(stepUntil([&] { return flight->movespeed == 0; }, 900));
    h.Step(30);
    tap("Canvas/UFO/UFO Button");
    ASSERT_TRUE(stepUntil([&] { return h.engine().activeScene() == kUFO; }, 600));

    // A lost run is retried as a player would, from the game-over screen; the retry must keep
    // to the UFO stage.
    Autopilot pilot;
    int gameOvers = 0;
    bool over = false, strayed = false;
    auto cleared = [&] { return h.Find("Stage Clear Screen 2")->activeInHierarchy(); };
    for (int n = 0; n < 20000 && !cleared(); ++n) {
        pilot.BeforeFrame(h.engine());
        h.Step();
        strayed = strayed || h.engine().activeScene() != kUFO;
        const bool now = h.Find("Game Over Screen 2")->activeInHierarchy();
        gameOvers += now && !over;
        over = now;
    }
    ASSERT_TRUE(cleared()) << "the stage end was never reached in " << gameOvers + 1 << " tries";
    RecordProperty("tries", gameOvers + 1);
    EXPECT_FALSE(strayed) << "a retry left the UFO stage";
    EXPECT_FALSE(over);

    auto* gm = h.Find("Game Manager")->Get<game::GameManeger>();
    auto* chicken = h.Find("Player Character")->Get<game::Player>();
    auto* clear = h.Find("UFO Stage Clear")->Get<game::GameClearSystem>();
    EXPECT_TRUE(gm->HiddenMode);
    EXPECT_FALSE(gm->TutorialCheck);
    EXPECT_TRUE(chicken->Cleared);  // it flew into the stage end itself
    EXPECT_GT(chicken->life, 0.f);
    EXPECT_TRUE(clear->GameClear);
    EXPECT_FALSE(h.Find("Stage Clear")->activeSelf());  // the play scene's own stage end stays off
    EXPECT_GT(gm->Score, 0);
    // The count-up ends on the run's score (the label shows the count of the frame before).
    for (int n = 0; n < 600 && clear->CanScoreCount; ++n) h.Step();
    EXPECT_FALSE(clear->CanScoreCount);
    h.Step();
    EXPECT_EQ(h.Find("Stage Clear Count")->Get<Text>()->text, std::to_string(gm->Score));
    EXPECT_EQ(Settings::GetInt("HiddenStageCount"), 1);

    // The result screen's menu button goes home.
    h.Step(30);
    tap("Stage Clear Menu Button");
    EXPECT_TRUE(stepUntil([&] { return h.engine().activeScene() == kMenu; }, 600));
}

// ---- 3. the ending, once every award is in the store -------------------------------------------

// What a player who has earned all 31 awards has in the store: every counter at its last threshold.
const std::map<std::string, int> kEverything = {
    {"JumpCountA", 10000}, {"JumpCountB", 1},      {"HiddenStageCount", 1}, {"SPItemCount", 1000},
    {"HitCount", 100},     {"GoldenEggCount", 1500}, {"NormalStageCount", 1}, {"HardStageCount", 1},
    {"LifeItemCount", 300}, {"DeathEnemyCount", 1}, {"GoldenEggCount2", 85}, {"TutorialTime", 1},
};

void WriteStore(const fs::path& data, const std::map<std::string, int>& values) {
    fs::create_directories(data);
    SettingsStore store(data, true);
    ASSERT_TRUE(store.persistent()) << data;
    for (const auto& [key, value] : values) store.Set(key, value);
}

TEST(EndToEnd, EveryAwardInTheStoreOffersTheEndingInTheMenuAndItPlays) {
    struct Case {
        const char* name;
        const char* key;  // a counter set one short of its last threshold, or nullptr
        bool offered;
    };
    const Case cases[] = {
        {"all awards", nullptr, true},
        {"one golden egg short in a run", "GoldenEggCount2", false},
        {"one jump short", "JumpCountA", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        std::map<std::string, int> values = kEverything;
        if (c.key) --values[c.key];
        WriteStore(dir.path() / "start", values);
        Session s(dir.path(), "--headless", dir.path() / "start");

        s.Tap(30, "Canvas/Cut Scene");
        const long menu = s.WaitFor(30, 600, "@scene", Equals(kMenu));
        ASSERT_GE(menu, 0);
        s.Tap(menu + 5, "Canvas/Skip Button");
        // The awards are tested every half second from start-up; by now every pass has run.
        s.Tap(menu + 60, "Canvas/Start Button");
        const long offered = menu + 61;
        s.Add(offered, "dump \"Canvas/Ending Button\" Achievement System/AchievementSystem2.Achievement31");
        if (!c.offered) {
            s.Add(offered, "quit");
            Result r = s.Play();
            ASSERT_EQ(r.status, 0) << r.err;
            s.ExpectTapsLanded(r);
            EXPECT_TRUE(Hidden(r.At(offered, "Canvas/Ending Button")));
            EXPECT_EQ(r.At(offered, "Achievement System/AchievementSystem2.Achievement31"), false);
            continue;
        }
        s.Tap(offered + 30, "Canvas/Ending Button");
        const long ending = s.WaitFor(offered + 30, 600, "@scene", Equals(kEnding));
        ASSERT_GE(ending, 0);
        // The ending's text is up four seconds in; its exit button goes back to the menu.
        s.Add(ending + 300, "dump \"Ending BG\" \"Ending Text\"");
        s.Tap(ending + 300, "Exit Button");
        const long back = s.WaitFor(ending + 300, 600, "@scene", Equals(kMenu));
        ASSERT_GE(back, 0);
        s.Add(back + 1, "quit");
        Result r = s.Play();
        ASSERT_EQ(r.status, 0) << r.err;
        s.ExpectTapsLanded(r);
        EXPECT_EQ(r.At(offered, "Achievement System/AchievementSystem2.Achievement31"), true);
        EXPECT_TRUE(Shown(r.At(ending + 300, "Ending BG")));
        EXPECT_TRUE(Shown(r.At(ending + 300, "Ending Text")));
    }
}

// ---- 4. the store outlives the program ----------------------------------------------------------

TEST(EndToEnd, ASecondStartReadsTheBestScoreAndCountersTheFirstLeft) {
    TempDir dir;
    const fs::path data = dir.path() / "data";
    const std::string flags = "--headless --data-dir " + Quoted(data);
    const std::string counters =
        "Achievement System/AchievementSystem2.PlayerJumpCount Achievement System/AchievementSystem2.SPItemCount "
        "Achievement System/AchievementSystem2.LifeItemCount Score Manager/ScoreManager.HiScore";

    // The first start: the pilot plays from the opening for a minute and a half.
    const fs::path first = dir.path() / "first.txt";
    std::ofstream(first) << "5399 dump @settings " << counters << "\n";
    Result one = Skyhen(dir.path(), flags + " --autoplay --frames 5400 --script " + Quoted(first));
    ASSERT_EQ(one.status, 0) << one.err;
    const json stored = one.At(5399, "@settings");
    ASSERT_TRUE(stored.is_object()) << one.out;
    const int best = one.At(5399, "Score Manager/ScoreManager.HiScore").get<int>();
    const int jumps = one.At(5399, "Achievement System/AchievementSystem2.PlayerJumpCount").get<int>();
    ASSERT_GT(best, 0);
    ASSERT_GT(jumps, 0);
    EXPECT_EQ(stored.value("High Score", -1), best);
    EXPECT_EQ(stored.value("TutorialTime", 0), 1);

    // The second start, on the same folder, before anything is played.
    const fs::path second = dir.path() / "second.txt";
    std::ofstream(second) << "0 dump @settings\n1 dump " << counters << "\n";
    Result two = Skyhen(dir.path(), flags + " --script " + Quoted(second));
    ASSERT_EQ(two.status, 0) << two.err;
    // It reads back what is stored...
    const json reopened = two.At(0, "@settings");
    ASSERT_TRUE(reopened.is_object()) << two.out;
    EXPECT_EQ(reopened.value("TutorialTime", 0), 1);
    EXPECT_EQ(two.At(1, "Score Manager/ScoreManager.HiScore"), reopened.value("High Score", -1));
    const std::pair<const char*, const char*> counted[] = {
        {"PlayerJumpCount", "JumpCountA"}, {"SPItemCount", "SPItemCount"}, {"LifeItemCount", "LifeItemCount"}};
    for (const auto& [counter, key] : counted)
        EXPECT_EQ(two.At(1, std::string("Achievement System/AchievementSystem2.") + counter), reopened.value(key, -1))
            << counter;
    // ...and what is stored is what the first program held when it ended, mid-run: nothing earned
    // since the last save is lost. The last dump comes before the last frame's update, which can
    // add at most one to a count.
    EXPECT_EQ(reopened.value("High Score", -1), best);
    for (const auto& [counter, key] : counted) {
        const int held = one.At(5399, std::string("Achievement System/AchievementSystem2.") + counter).get<int>();
        EXPECT_GE(reopened.value(key, -1), held) << counter;
        EXPECT_LE(reopened.value(key, -1), held + 1) << counter;
    }

    // And the tutorial, once paged through, is not shown on the next start.
    const fs::path third = dir.path() / "third.txt";
    std::ofstream(third) << "5 dump Game Manager/GameManeger.TutorialCheck \"Canvas/Tutorial\"\n";
    Result three = Skyhen(dir.path(), flags + " --scene 2 --script " + Quoted(third));
    ASSERT_EQ(three.status, 0) << three.err;
    EXPECT_EQ(three.At(5, "Game Manager/GameManeger.TutorialCheck"), false);
    EXPECT_TRUE(Hidden(three.At(5, "Canvas/Tutorial")));
}

// ---- 5. a recorded session replays to the same end -----------------------------------------------

TEST(EndToEnd, AnAutoplaySessionRecordedAndReplayedEndsOnTheSameScoreAndState) {
    TempDir dir;
    const fs::path recording = dir.path() / "session.txt", script = dir.path() / "watch.txt";
    {
        // The score and the whole state every ten seconds, so a replay that drifts and catches
        // up again is caught too.
        std::ofstream out(script);
        for (long f = 599; f < 3600; f += 600)
            out << f << " dump @scene Score Manager/ScoreManager.Score Score Manager/ScoreManager.HiScore @hash\n";
    }
    auto run = [&](const std::string& args, const char* data) {
        return Skyhen(dir.path(), "--headless --data-dir " + Quoted(dir.path() / data) + " " + args + " --script " +
                                      Quoted(script));
    };

    const Result played = run("--autoplay --seed 7 --frames 3600 --record " + Quoted(recording), "a");
    ASSERT_EQ(played.status, 0) << played.err;
    // Each replay on a fresh store, as the recording had: the session starts from the same state.
    const Result replayed = run("--replay " + Quoted(recording), "b");
    ASSERT_EQ(replayed.status, 0) << replayed.err;

    ASSERT_EQ(played.dumps.size(), 6u) << played.out;
    EXPECT_EQ(played.dumps.back()["@scene"], kPlay);
    EXPECT_GT(played.dumps.back()["Score Manager/ScoreManager.HiScore"].get<int>(), 0);  // the pilot really played
    EXPECT_EQ(replayed.dumps, played.dumps);

    // The same taps in a world of another seed end elsewhere: the hash does tell states apart.
    const Result elsewhere = run("--replay " + Quoted(recording) + " --seed 8", "c");
    ASSERT_EQ(elsewhere.status, 0) << elsewhere.err;
    ASSERT_EQ(elsewhere.dumps.size(), 6u) << elsewhere.out;
    EXPECT_NE(elsewhere.dumps.back()["@hash"], played.dumps.back()["@hash"]);

    // The recording is the pilot's taps on the screen's own buttons.
    const std::string text = ReadAll(recording);
    EXPECT_EQ(text.rfind("# skyhen recording seed=7 scene=0\n", 0), 0u) << text.substr(0, 80);
    EXPECT_NE(text.find(" press Canvas/Jump Button\n"), std::string::npos);
    EXPECT_NE(text.find(" press Canvas/Difficulty Select/Normal Button\n"), std::string::npos);
}


// A session that a script ends with a dump and a quit on one frame: the recording ends on that
// frame's quit, and its replay with the same script must still print that frame's dump.
TEST(EndToEnd, AReplayWithTheSameScriptPrintsTheDumpsBesideItsQuit) {
    TempDir dir;
    const fs::path recording = dir.path() / "session.txt", script = dir.path() / "end.txt";
    std::ofstream(script) << "30 press Canvas/Cut Scene\n30 release Canvas/Cut Scene\n"
                             "90 dump @scene @hash\n90 quit\n";
    const Result played = Skyhen(dir.path(), "--headless --data-dir " + Quoted(dir.path() / "a") + " --record " +
                                                 Quoted(recording) + " --script " + Quoted(script));
    ASSERT_EQ(played.status, 0) << played.err;
    ASSERT_EQ(played.dumps.size(), 1u) << played.out;

    std::ofstream(script) << "90 dump @scene @hash\n90 quit\n";
    const Result replayed = Skyhen(dir.path(), "--headless --data-dir " + Quoted(dir.path() / "b") + " --replay " +
                                                   Quoted(recording) + " --script " + Quoted(script));
    ASSERT_EQ(replayed.status, 0) << replayed.err;
    EXPECT_EQ(replayed.dumps, played.dumps) << "recording:\n" << ReadAll(recording);
}

}  // namespace sky

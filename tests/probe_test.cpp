// The outside test hook: the browser test reads a running page through it, so its answers must
// match what a headless script would dump, and its faults must come back as JSON, not crashes.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "app/probe.h"
#include "app/run_watch.h"
#include "player/player.h"
#include "platform/settings.h"
#include "run/countdown.h"
#include "run/game_maneger.h"
#include "support/harness.h"

namespace sky {
namespace {

using nlohmann::json;

TEST(Probe, DumpsWhatAScriptDumpsAtTheCurrentFrame) {
    test::Harness h;
    ASSERT_TRUE(h.LoadScene(2));
    h.Step(30);
    json j = json::parse(Probe(h.engine(), "dump @scene Player Character/Transform.position"));
    EXPECT_EQ(j["frame"], h.engine().frameCount());
    EXPECT_EQ(j["@scene"], 2);
    ASSERT_TRUE(j["Player Character/Transform.position"].is_array());
    EXPECT_FLOAT_EQ(j["Player Character/Transform.position"][1].get<float>(),
                    h.Find("Player Character")->position().y);
}

TEST(Probe, GivesTheCanvasRectangleOfAControl) {
    test::Harness h;
    ASSERT_TRUE(h.LoadScene(2));
    h.Step(2);
    json j = json::parse(Probe(h.engine(), "rect Canvas/Jump Button"));
    ASSERT_FALSE(j.contains("error")) << j.dump();
    auto r = h.Find("Canvas/Jump Button")->Get<RectTransform>()->canvasRect();
    EXPECT_FLOAT_EQ(j["x"].get<float>(), r.x);
    EXPECT_FLOAT_EQ(j["h"].get<float>(), r.h);
    EXPECT_GT(r.w, 0);
    EXPECT_TRUE(j["active"].get<bool>());
    EXPECT_TRUE(j.contains("interactable"));
}

TEST(Probe, FaultsComeBackAsJsonErrors) {
    test::Harness h;
    ASSERT_TRUE(h.LoadScene(2));
    for (const char* q : {"", "jump", "rect Nobody Here", "rect Player Character", "dump Nobody/Transform.position",
                          "dump Player Character/Player.NoSuchField", "dump \"unterminated"}) {
        json j = json::parse(Probe(h.engine(), q));
        EXPECT_TRUE(j.contains("error")) << "query '" << q << "' gave " << j.dump();
    }
}

// What the page hears of the run, frame to frame: the screen kept awake while it is live, a
// vibration on each life lost in a live run and as Fever starts (only when asked for), the end.
TEST(RunWatch, TellsThePageWhatChangedFrameToFrame) {
    struct Case {
        const char* what;
        RunFacts before, after;
        bool vibrate;
        RunNews expected;
    };
    auto live = [](float life, bool fever = false) { return RunFacts{2, true, false, fever, life}; };
    auto paused = [](float life) { return RunFacts{2, false, false, false, life}; };
    auto over = [](float life, int scene = 2) { return RunFacts{scene, false, true, false, life}; };
    const RunFacts menu{1, false, false, false, -1};
    const Case cases[] = {
        {"a hit in a live run", live(3), live(2.5f), true, {false, true, false, true, false}},
        {"a hit with vibration off", live(3), live(2.5f), false, {false, true, false, false, false}},
        {"the fall that takes the last life", live(1), over(0), true, {true, false, true, true, false}},
        {"a life given back", live(2), live(3), true, {false, true, false, false, false}},
        {"Fever starts", live(3), live(3, true), true, {false, true, false, false, true}},
        {"Fever goes on", live(3, true), live(3, true), true, {false, true, false, false, false}},
        {"Fever with vibration off", live(3), live(3, true), false, {false, true, false, false, false}},
        {"the pause", live(3), paused(3), true, {true, false, false, false, false}},
        {"a change while paused is no hit", paused(3), paused(2), true, {false, false, false, false, false}},
        {"the menu after a run", over(0), menu, true, {false, false, false, false, false}},
        {"a fresh run after the menu", menu, live(3), true, {true, true, false, false, false}},
        {"a new run's full life after a lost one", over(0, 3), live(3), true, {true, true, false, false, false}},
    };
    for (const Case& c : cases) {
        RunWatch w;
        w.See(c.before, c.vibrate);
        RunNews n = w.See(c.after, c.vibrate);
        EXPECT_EQ(n.runningChanged, c.expected.runningChanged) << c.what;
        EXPECT_EQ(n.running, c.expected.running) << c.what;
        EXPECT_EQ(n.finished, c.expected.finished) << c.what;
        EXPECT_EQ(n.hit, c.expected.hit) << c.what;
        EXPECT_EQ(n.fever, c.expected.fever) << c.what;
    }
}

// The same through a real run: live as the count begins, Fever once as it is set off, a vibration
// for the fall that ends the run, and the end heard once.
TEST(RunWatch, AFeverAndAFallInThePlayScene) {
    test::Harness h;
    Settings::SetInt("TutorialTime", 1);
    ASSERT_TRUE(h.LoadScene(2));
    RunWatch w;
    int live = 0, fevers = 0, ends = 0;
    bool feverSetOff = false, endFelt = false;
    for (int frame = 0; frame < 60 * 60 && ends == 0; ++frame) {
        h.Step();
        auto* p = h.Find("Player Character")->Get<game::Player>();
        auto* count = h.Find("Countdown System")->Get<game::Countdown>();
        if (!feverSetOff && ReadRunFacts(h.engine()).running && count->ReadyTime <= 0) {
            // Off the start cloud with a jump, then a full gauge and the Fever button's operation;
            // left alone after Fever the chicken falls.
            h.Press("Canvas/Jump Button");
            h.Step();
            h.Release("Canvas/Jump Button");
            p->Fever = 800;
            p->FeverButton();
            feverSetOff = true;
        }
        RunNews n = w.See(ReadRunFacts(h.engine()), true);
        live += n.runningChanged && n.running;
        fevers += n.fever;
        ends += n.finished;
        if (n.finished) endFelt = n.hit;
    }
    EXPECT_EQ(live, 1);
    EXPECT_TRUE(feverSetOff);
    EXPECT_EQ(fevers, 1);
    EXPECT_EQ(ends, 1);
    EXPECT_TRUE(endFelt) << "the loss of the last life is a hit too";
    EXPECT_TRUE(h.Find("Game Manager")->Get<game::GameManeger>()->PlayerDead);
}

}  // namespace
}  // namespace sky

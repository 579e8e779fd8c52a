// Run control: the game manager's score, modes, tutorial and exits, the start count and the
// pause with its frame-counted resume, played through the headless engine at 1/60 s.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "menus/scene_changer.h"
#include "platform/physics.h"
#include "platform/settings.h"
#include "platform/time.h"
#include "player/player.h"
#include "run/countdown.h"
#include "run/game_maneger.h"
#include "run/pause_system.h"
#include "support/harness.h"

namespace {

using sky::test::Harness;

const std::string kFixture = std::string(SKYHEN_TEST_DATA) + "/run/play.json";

// The fixture with the tutorial already paged through (or not, for a first run).
struct PlayRun {
    Harness h;
    game::GameManeger* gm = nullptr;
    game::PauseSystem* pause = nullptr;
    game::Countdown* count = nullptr;
    game::Player* player = nullptr;

    explicit PlayRun(bool tutorialDone = true, sky::test::HarnessOptions options = {}) : h(options) {
        if (tutorialDone) sky::Settings::SetInt("TutorialTime", 1);
        if (!h.LoadScene(kFixture)) return;
        gm = h.Find("Game Manager")->Get<game::GameManeger>();
        pause = h.Find("Game Manager")->Get<game::PauseSystem>();
        count = h.Find("Countdown System")->Get<game::Countdown>();
        player = h.Find("Player Character")->Get<game::Player>();
    }
    bool Shown(const char* name) const { return h.Find(name)->activeSelf(); }
    sky::Rigidbody2D* Body() const { return h.Find("Player Character")->Get<sky::Rigidbody2D>(); }
    // Steps until the start count has released the chicken; returns the frames it took.
    int StepToRelease() {
        int frames = 0;
        while (!player->JumpAble && frames < 400) {
            h.Step();
            ++frames;
        }
        return frames;
    }
};

// The labels shown after each frame of the start count, from the frame the tutorial is gone.
// ReadyTime falls by a single-precision 1/60 each frame, which lands just above each threshold
// in the frame that would hit it exactly, so every change comes one frame after the round
// number of seconds.
TEST(Countdown, LabelsAndReleaseFollowTheTimeLeft) {
    PlayRun r;
    struct Step { int frame; const char* shown; };
    const std::vector<Step> table = {
        {30, ""}, {31, "Ready"}, {60, "Ready"}, {61, "Ready,Count 3"}, {91, "Ready,Count 2"},
        {121, "Ready,Count 1"}, {150, "Ready,Count 1"}, {151, "Count Go"}, {180, "Count Go"}, {181, ""},
    };
    const char* labels[] = {"Ready", "Count 3", "Count 2", "Count 1", "Count Go"};
    int frame = 0;
    for (const Step& s : table) {
        r.h.Step(s.frame - frame);
        frame = s.frame;
        std::string shown;
        for (const char* l : labels)
            if (r.Shown(l)) shown += (shown.empty() ? "" : ",") + std::string(l);
        EXPECT_EQ(shown, s.shown) << "after frame " << s.frame;
        const bool released = s.frame >= 181;
        EXPECT_EQ(r.player->JumpAble, released) << "after frame " << s.frame;
        EXPECT_EQ(r.Shown("Pause Button"), s.frame > 181) << "pause button after frame " << s.frame;
        if (!released) {
            EXPECT_EQ(r.Body()->gravityScale, 0) << "the chicken hangs during the count";
            EXPECT_EQ(r.gm->Score, 0);
        }
    }
    EXPECT_EQ(r.count->ReadyTime, 0);
    EXPECT_FALSE(r.count->UpdateCheck);
    EXPECT_TRUE(r.count->GameStart);
    EXPECT_FLOAT_EQ(r.Body()->gravityScale, 4.5f);
    EXPECT_FLOAT_EQ(r.player->FeverRegen, 0.2f);
    EXPECT_FALSE(r.player->FreezePosY);
    EXPECT_TRUE(r.player->LifeAble);
}

TEST(Tutorial, HoldsTheCountUntilPagedThroughAndIsStoredForLaterRuns) {
    sky::test::TempDir dir;
    sky::test::HarnessOptions options;
    options.dataDir = dir.path();
    {
        PlayRun r(false, options);
        r.h.Step(120);
        EXPECT_TRUE(r.gm->TutorialCheck);
        EXPECT_TRUE(r.Shown("Tutorial"));
        EXPECT_EQ(r.count->ReadyTime, 3) << "the count does not move while the tutorial is up";
        EXPECT_EQ(r.Body()->gravityScale, 0);
        EXPECT_EQ(r.h.Find("Player Character")->position().y, 0) << "the chicken hangs still";

        const char* pages[] = {"Tutorial/Page 1", "Tutorial/Page 2", "Tutorial/Page 3", "Tutorial/Page 4"};
        for (int press = 1; press <= 3; ++press) {
            r.gm->TutorialButton();
            for (int p = 0; p < 4; ++p) EXPECT_EQ(r.Shown(pages[p]), p == press) << "press " << press;
        }
        EXPECT_FALSE(sky::Settings::HasKey("TutorialTime"));
        r.gm->TutorialButton();
        EXPECT_FALSE(r.Shown("Tutorial/Page 4"));
        EXPECT_FALSE(r.Shown("Tutorial"));
        EXPECT_EQ(sky::Settings::GetInt("TutorialTime", 0), 1);

        // Another press only hides the last page and the overlay again and stores the flag again.
        sky::Settings::SetInt("TutorialTime", 7);
        r.h.Find("Tutorial/Page 4")->SetActive(true);
        r.gm->TutorialButton();
        EXPECT_FALSE(r.Shown("Tutorial/Page 4"));
        EXPECT_EQ(r.gm->TutorialButtonCount, 4);
        EXPECT_EQ(sky::Settings::GetInt("TutorialTime", 0), 1);

        EXPECT_EQ(r.StepToRelease(), 181);
        EXPECT_FALSE(r.gm->TutorialCheck);
    }
    PlayRun again(false, options);
    again.h.Step(1);
    EXPECT_FALSE(again.gm->TutorialCheck) << "a stored flag skips the tutorial";
    EXPECT_FALSE(again.Shown("Tutorial"));
    EXPECT_LT(again.count->ReadyTime, 3);
}

// The frame of each score tick after the release, for each starting mode.
TEST(GameManeger, ScoreTicksOncePerSecondAtTheModesRate) {
    struct Case { const char* mode; int rate; };
    for (Case c : {Case{"EasyMode", 10}, Case{"NormalMode", 10}, Case{"HardMode", 100}, Case{"HiddenMode", 100}}) {
        Harness h;
        sky::Settings::SetInt("TutorialTime", 1);
        ASSERT_TRUE(h.LoadScene(kFixture));
        auto* gm = h.Find("Game Manager")->Get<game::GameManeger>();
        auto* player = h.Find("Player Character")->Get<game::Player>();
        gm->EasyMode = false;
        std::string mode = c.mode;
        if (mode == "EasyMode") gm->EasyMode = true;
        if (mode == "NormalMode") gm->NormalMode = true;
        if (mode == "HardMode") gm->HardMode = true;
        if (mode == "HiddenMode") gm->HiddenMode = true;
        h.Step(181);  // released in this frame
        ASSERT_TRUE(player->JumpAble) << c.mode;
        EXPECT_EQ(gm->ScorePerTime, c.rate) << c.mode;
        EXPECT_EQ(gm->Score, 0) << c.mode;
        // ScoreTime ran out during the count, so the first tick comes with the first frame that
        // sees the count over. The next ones come a scaled second apart at best: 1 less sixty
        // single-precision sixtieths is still just above 0, so a tick takes 61 frames.
        std::vector<int> ticks;
        for (int f = 1; f <= 200; ++f) {
            int before = gm->Score;
            h.Step();
            if (gm->Score != before) {
                EXPECT_EQ(gm->Score - before, c.rate) << c.mode;
                ticks.push_back(f);
            }
        }
        ASSERT_GE(ticks.size(), 3u) << c.mode;
        EXPECT_EQ(ticks[0], 1) << c.mode;
        EXPECT_EQ(ticks[1] - ticks[0], 61) << c.mode;
        EXPECT_EQ(ticks[2] - ticks[1], 61) << c.mode;
        // Labels follow the score.
        EXPECT_EQ(h.Find("Canvas/Score")->Get<sky::Text>()->text, "  " + std::to_string(gm->Score));
        EXPECT_EQ(h.Find("Canvas/Clear Score")->Get<sky::Text>()->text, " " + std::to_string(gm->Score));
        EXPECT_EQ(h.Find("HardModeObjects")->activeSelf(), mode == "HardMode") << c.mode;
        EXPECT_EQ(gm->HardModeTime > 0, mode == "HardMode") << c.mode;
    }
}

// The Hard clock runs on the run's time: it stands while the run is held, also by the
// stage-clear screen, which holds the run without stopping time.
TEST(GameManeger, HardClockStandsWhileTheRunIsHeld) {
    PlayRun r;
    ASSERT_TRUE(r.gm);
    r.gm->HardMode = true;
    r.StepToRelease();
    r.h.Step(60);
    const float running = r.gm->HardModeTime;
    EXPECT_GT(running, 0.9f);
    r.pause->Paused = true;  // as the stage-clear screen leaves it, the time scale still 1
    r.h.Step(120);
    EXPECT_EQ(r.gm->HardModeTime, running);
    r.pause->Paused = false;
    r.h.Step(60);
    EXPECT_NEAR(r.gm->HardModeTime, running + 1.f, 0.02f);
}

TEST(GameManeger, TimeScoreStopsForGoodFromTheFrameLifeReachesZero) {
    PlayRun r;
    r.StepToRelease();
    r.h.Step(61);
    ASSERT_GT(r.gm->Score, 0);
    r.player->life = 0;
    r.h.Step(1);
    const int score = r.gm->Score;
    EXPECT_TRUE(r.gm->PlayerDead);
    EXPECT_EQ(r.gm->ScorePerTime, 0);
    r.h.Step(300);
    EXPECT_EQ(r.gm->Score, score);
    EXPECT_FALSE(r.player->JumpAble);
    EXPECT_FLOAT_EQ(r.Body()->gravityScale, 10);
}

TEST(GameManeger, AntiFallFollowsTheFeverPhaseAndCheatFillsTheGauges) {
    PlayRun r;
    r.StepToRelease();
    r.h.Step(1);
    EXPECT_FALSE(r.Shown("AntiFall"));
    r.gm->Cheat();
    EXPECT_EQ(r.player->life, r.player->Maxlife);
    EXPECT_EQ(r.player->SP, 3500);
    EXPECT_EQ(r.player->Fever, 800);
    r.h.Step(1);
    EXPECT_TRUE(r.Shown("Fever Button")) << "the Fever control is offered on the next frame";
    r.player->FeverButton();
    r.h.Step(1);
    EXPECT_TRUE(r.Shown("AntiFall"));
    r.h.Step(7 * 60 + 2);
    EXPECT_FALSE(r.player->FeverAble);
    EXPECT_FALSE(r.Shown("AntiFall"));
}

// Leaving the run saves the tutorial flag, asks for the scene and always restores time.
TEST(GameManeger, ExitsGoToTheirScenesAndRestoreTheTimeScale) {
    struct Case { void (game::GameManeger::*op)(); int scene; const char* name; };
    const Case cases[] = {
        {&game::GameManeger::restartgame1, 2, "restartgame1"}, {&game::GameManeger::restartgame2, 2, "restartgame2"},
        {&game::GameManeger::restartgame3, 3, "restartgame3"}, {&game::GameManeger::restartgame4, 3, "restartgame4"},
        {&game::GameManeger::QuitYes, 1, "QuitYes"},
    };
    for (const Case& c : cases) {
        PlayRun r(false);
        r.gm->TutorialTime = 1;  // paged through, not yet stored
        r.StepToRelease();
        r.pause->pausegame();
        ASSERT_EQ(sky::Time::timeScale(), 0);
        (r.gm->*c.op)();
        EXPECT_EQ(sky::Time::timeScale(), 1) << c.name;
        EXPECT_EQ(r.h.Find("Scene Changer")->Get<game::SceneChanger>()->levelToLoad, c.scene) << c.name;
        EXPECT_EQ(sky::Settings::GetInt("TutorialTime", 0), 1) << c.name;
    }
    PlayRun r;
    r.gm->restartmenu();
    EXPECT_TRUE(r.Shown("Restart Menu"));
    r.gm->restartno();
    EXPECT_FALSE(r.Shown("Restart Menu"));
    r.gm->quitgame();
    EXPECT_TRUE(r.Shown("Quit Menu"));
    r.gm->QuitNo();
    EXPECT_FALSE(r.Shown("Quit Menu"));
}

TEST(PauseSystem, PauseStopsTimeAndTheChicken) {
    PlayRun r;
    r.StepToRelease();
    r.h.Step(30);
    const float scoreTime = r.gm->ScoreTime;
    r.pause->pausegame();
    EXPECT_EQ(sky::Time::timeScale(), 0);
    EXPECT_TRUE(r.pause->Paused);
    EXPECT_TRUE(r.Shown("Pause Menu"));
    EXPECT_FALSE(r.player->JumpAble);
    EXPECT_TRUE(r.player->FreezePosY);
    EXPECT_EQ(r.gm->ScorePerTime, 0);
    EXPECT_EQ(r.pause->ResumeTime, 130);
    const float y = r.h.Find("Player Character")->position().y;
    const float sp = r.player->SP;
    r.h.Step(200);
    EXPECT_EQ(r.h.Find("Player Character")->position().y, y);
    EXPECT_EQ(r.gm->ScoreTime, scoreTime);
    EXPECT_EQ(r.player->SP, sp);
    EXPECT_EQ(r.pause->ResumeTime, 130) << "nothing counts until resume";
}

// The resume count in frames after the resume button, and the score rate it leaves behind.
TEST(PauseSystem, ResumeCountsFramesAndReleasesAtFrame120) {
    struct Mode { const char* name; int rateAtRelease; int rateNextFrame; };
    for (Mode m : {Mode{"EasyMode", 10, 10}, Mode{"HardMode", 10, 100}, Mode{"HiddenMode", 10, 10}}) {
        PlayRun r;
        r.gm->EasyMode = std::string(m.name) == "EasyMode";
        r.gm->HardMode = std::string(m.name) == "HardMode";
        r.gm->HiddenMode = std::string(m.name) == "HiddenMode";
        r.StepToRelease();
        r.h.Step(10);
        r.pause->pausegame();
        r.h.Step(5);
        r.pause->resumegame();
        EXPECT_FALSE(r.Shown("Pause Menu"));
        const char* labels[] = {"Resume 3", "Resume 2", "Resume 1", "Resume Go"};
        auto shown = [&] {
            std::string s;
            for (const char* l : labels)
                if (r.Shown(l)) s += (s.empty() ? "" : ",") + std::string(l);
            return s;
        };
        for (int f = 1; f <= 119; ++f) {
            r.h.Step();
            const char* want = f < 10 ? "" : f < 40 ? "Resume 3" : f < 70 ? "Resume 2" : f < 100 ? "Resume 1" : "Resume Go";
            ASSERT_EQ(shown(), want) << m.name << " frame " << f;
            ASSERT_TRUE(r.pause->Paused) << m.name << " frame " << f;
        }
        r.h.Step();  // frame 120
        EXPECT_EQ(shown(), "") << m.name;
        EXPECT_FALSE(r.pause->Paused) << m.name;
        EXPECT_EQ(sky::Time::timeScale(), 1) << m.name;
        EXPECT_TRUE(r.player->JumpAble) << m.name;
        EXPECT_FALSE(r.player->FreezePosY) << m.name;
        EXPECT_FLOAT_EQ(r.Body()->gravityScale, 4.5f) << m.name;
        EXPECT_EQ(r.gm->ScorePerTime, m.rateAtRelease) << m.name;
        r.h.Step();
        EXPECT_EQ(r.gm->ScorePerTime, m.rateNextFrame) << m.name;
        // Ticks go on at that rate.
        const int before = r.gm->Score;
        r.h.Step(61);
        EXPECT_EQ(r.gm->Score - before, m.rateNextFrame) << m.name;
    }
}

TEST(PauseSystem, ResumePressedAgainStartsTheCountOver) {
    PlayRun r;
    r.StepToRelease();
    r.pause->pausegame();
    r.pause->resumegame();
    r.h.Step(50);
    EXPECT_TRUE(r.Shown("Resume 2"));
    r.pause->resumegame();
    EXPECT_EQ(r.pause->ResumeTime, 130);
    r.h.Step(119);
    EXPECT_TRUE(r.pause->Paused);
    r.h.Step(1);
    EXPECT_FALSE(r.pause->Paused);

    // A pause during a resume count starts over from paused.
    r.pause->pausegame();
    r.pause->resumegame();
    r.h.Step(60);
    r.pause->pausegame();
    r.h.Step(200);
    EXPECT_TRUE(r.pause->Paused);
    EXPECT_FALSE(r.pause->ResumeStart3);
}

TEST(PauseSystem, InterruptionPausesALiveRunOrACountButNotALostRun) {
    {
        PlayRun r;
        r.h.Step(100);
        const float left = r.count->ReadyTime;
        r.h.engine().ApplicationPause(true);
        EXPECT_TRUE(r.pause->Paused);
        EXPECT_TRUE(r.Shown("Pause Menu"));
        r.h.engine().ApplicationPause(false);
        r.h.Step(30);
        EXPECT_EQ(r.count->ReadyTime, left);
        r.pause->resumegame();
        r.h.Step(120);
        EXPECT_FALSE(r.pause->Paused);
        EXPECT_EQ(r.count->ReadyTime, left) << "the start count continues from where it stopped";
        // Back in the start count the chicken stays held and without controls.
        r.h.Step(1);
        EXPECT_FALSE(r.player->JumpAble);
        EXPECT_EQ(r.Body()->gravityScale, 0);
        const float y = r.h.Find("Player Character")->position().y;
        r.player->OnGlideButton();
        r.player->OffGlideButton();
        r.h.Step(5);
        EXPECT_EQ(r.h.Find("Player Character")->position().y, y);
        EXPECT_EQ(r.StepToRelease(), 181 - 100 - 6);
        EXPECT_FLOAT_EQ(r.Body()->gravityScale, 4.5f);
    }
    {
        PlayRun r;
        r.StepToRelease();
        r.player->life = 0;
        r.h.Step(2);
        r.h.engine().ApplicationPause(true);
        EXPECT_FALSE(r.pause->Paused);
        EXPECT_EQ(sky::Time::timeScale(), 1);
        EXPECT_FALSE(r.Shown("Pause Menu"));
    }
}

}  // namespace

// The real play scene, every fragment together: a first run from the tutorial to the end.
namespace {

struct PlayScene {
    Harness h;
    game::GameManeger* gm = nullptr;
    game::PauseSystem* pause = nullptr;
    game::Player* player = nullptr;
    PlayScene() {
        if (!h.LoadScene(2)) return;
        gm = h.Find("Game Manager")->Get<game::GameManeger>();
        pause = h.Find("Game Manager")->Get<game::PauseSystem>();
        player = h.Find("Player Character")->Get<game::Player>();
    }
    void Click(const char* button) {
        h.Press(button);
        h.Release(button);
    }
    float Y() const { return h.Find("Player Character")->position().y; }
};

TEST(PlayScene, TutorialCountControlsPauseAndTheEnd) {
    PlayScene s;
    ASSERT_NE(s.player, nullptr);
    s.h.Step(2);
    ASSERT_TRUE(s.h.Find("Canvas/Tutorial")->activeSelf()) << "a first run shows the tutorial";
    for (int page = 0; page < 4; ++page) {
        s.Click("Canvas/Tutorial/Tutorial Next Button");
        s.h.Step();
    }
    EXPECT_FALSE(s.h.Find("Canvas/Tutorial")->activeSelf());
    EXPECT_EQ(sky::Settings::GetInt("TutorialTime", 0), 1);
    s.h.Step(181);
    ASSERT_TRUE(s.player->JumpAble);
    EXPECT_TRUE(s.h.Find("Canvas/Pause Button")->activeSelf());

    // A tap lifts the chicken about a fifth of the view (28 units high).
    s.h.Step(20);
    const float before = s.Y();
    s.Click("Canvas/Jump Button");
    float top = before;
    for (int f = 0; f < 60; ++f) {
        s.h.Step();
        top = std::max(top, s.Y());
    }
    EXPECT_GT(top - before, 5.0f);
    EXPECT_LT(top - before, 6.5f);

    // Holding the control hovers: the chicken sinks slowly while SP drains.
    s.Click("Canvas/Jump Button");
    s.h.Step(20);
    s.h.Press("Canvas/Jump Button");
    s.h.Step(15);
    const float hoverFrom = s.Y();
    const float sp = s.player->SP;
    s.h.Step(60);
    EXPECT_LT(hoverFrom - s.Y(), 1.5f);
    EXPECT_GT(hoverFrom - s.Y(), 0.0f);
    EXPECT_LT(s.player->SP, sp - 800);
    s.h.Release("Canvas/Jump Button");

    // The camera rig stays on the chicken.
    s.h.Step();
    const sky::Vec3 chicken = s.h.Find("Player Character")->position();
    const sky::Vec3 rig = s.h.Find("Camera Rig")->position();
    EXPECT_FLOAT_EQ(rig.x, chicken.x);
    EXPECT_FLOAT_EQ(rig.y, chicken.y);

    // Pause from the button, resume from the menu: 120 frames of count, then on.
    s.Click("Canvas/Pause Button");
    EXPECT_TRUE(s.pause->Paused);
    EXPECT_TRUE(s.h.Find("Canvas/Pause Menu")->activeSelf());
    s.h.Step(30);
    s.Click("Canvas/Pause Menu/Panel/Resume Button");
    s.h.Step(119);
    EXPECT_TRUE(s.pause->Paused);
    s.h.Step();
    EXPECT_FALSE(s.pause->Paused);
    EXPECT_EQ(sky::Time::timeScale(), 1);

    // Fever: the chicken lands on the floor that appears under it and survives the phase.
    s.gm->Cheat();
    s.h.Step();
    ASSERT_TRUE(s.h.Find("Canvas/Fever Button")->activeSelf());
    s.Click("Canvas/Fever Button");
    s.h.Step(60);
    EXPECT_TRUE(s.player->FeverAble);
    EXPECT_TRUE(s.h.Find("AntiFall")->activeSelf());
    EXPECT_TRUE(s.h.Find("Canvas/Fever Jump Button")->activeSelf());
    s.h.Step(4 * 60);
    EXPECT_GT(s.Y(), -16) << "held up by the floor";
    EXPECT_GT(s.player->life, 0);
    s.h.Press("Canvas/Fever Jump Button");
    s.h.Step(30);
    EXPECT_LT(s.Y(), 14) << "the ceiling keeps it in the playfield";
    s.h.Release("Canvas/Fever Jump Button");
    s.h.Step(3 * 60);
    EXPECT_FALSE(s.player->FeverAble);

    // Left alone, the chicken falls into the game-over area and the run ends.
    for (int f = 0; f < 600 && !s.gm->PlayerDead; ++f) s.h.Step();
    EXPECT_TRUE(s.gm->PlayerDead);
    EXPECT_LE(s.player->life, 0);
    const int score = s.gm->Score;
    s.h.Step(120);
    EXPECT_EQ(s.gm->Score, score);
}

}  // namespace

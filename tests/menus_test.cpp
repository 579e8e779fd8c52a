// Menus and scene flow: the fading scene changer, the opening and the ending, the main menu's
// departures, tutorial, idle reset and Back key, and the two result sequences of a run, played
// through the real scenes at a fixed 1/60 s step.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "achievements/achievement_system2.h"
#include "achievements/google_play_games_mgr.h"
#include "menus/cut_scene_ani_time.h"
#include "menus/ending.h"
#include "menus/ending_bg.h"
#include "menus/ending_text.h"
#include "menus/game_clear_system.h"
#include "menus/game_over_screen.h"
#include "menus/main_menu.h"
#include "menus/main_menu_cam.h"
#include "menus/main_menu_cam2.h"
#include "menus/main_menu_chicken.h"
#include "menus/main_menu_reset.h"
#include "menus/main_menu_ufo.h"
#include "menus/new_best_moment.h"
#include "menus/opening_story.h"
#include "menus/scene_changer.h"
#include "menus/scroll_fade.h"
#include "run/countdown.h"
#include "platform/animation.h"
#include "platform/core/world.h"
#include "platform/games_service.h"
#include "platform/input.h"
#include "platform/physics.h"
#include "platform/render.h"
#include "platform/settings.h"
#include "platform/time.h"
#include "platform/ui.h"
#include "player/player.h"
#include "run/game_maneger.h"
#include "run/pause_system.h"
#include "pickups/score_manager.h"
#include "scenery/bg_spawner.h"
#include "support/harness.h"

namespace {

using sky::test::Harness;

constexpr int kOpening = 0, kMenu = 1, kPlay = 2, kUFO = 3, kEnding = 4;

int ActiveScene(Harness& h) { return h.engine().activeScene(); }

bool Shown(Harness& h, const char* name) {
    sky::GameObject* o = h.Find(name);
    EXPECT_NE(o, nullptr) << name;
    return o && o->activeSelf();
}

// Steps until `done` holds or `limit` frames have run; returns the frames stepped.
template <class F>
int StepUntil(Harness& h, F done, int limit) {
    int n = 0;
    while (!done() && n < limit) {
        h.Step();
        ++n;
    }
    return n;
}

const std::string& FadeState(Harness& h) { return h.Find("Scene Changer")->Get<sky::Animator>()->state; }

// ---- scene changer -------------------------------------------------------------------------

TEST(SceneChanger, TheLatestRequestBeforeTheFadeEndsIsTheSceneLoaded) {
    Harness h;
    ASSERT_TRUE(h.LoadScene(kEnding));
    auto* sc = h.Find("Scene Changer")->Get<game::SceneChanger>();
    const int gcBefore = h.engine().gcRequests();
    sc->FadeToLevel(kPlay);
    EXPECT_EQ(h.engine().preparedScene(), kPlay);  // the window may get its pictures ready meanwhile
    h.Step(10);
    EXPECT_EQ(FadeState(h), "Fade Out");
    sc->FadeToLevel(kMenu);
    EXPECT_EQ(sc->levelToLoad, kMenu);
    EXPECT_EQ(h.engine().preparedScene(), kMenu);
    const int frames = StepUntil(h, [&] { return ActiveScene(h) != kEnding; }, 60);
    EXPECT_EQ(ActiveScene(h), kMenu);
    EXPECT_EQ(h.engine().preparedScene(), -1);
    // The half-second fade started by the first request is not restarted by the second.
    EXPECT_NEAR(10 + frames, 30, 2);
    EXPECT_EQ(h.engine().gcRequests(), gcBefore + 1);
}

TEST(SceneChanger, ARequestRepeatedEveryFrameStillEndsTheFadeOnce) {
    Harness h;
    ASSERT_TRUE(h.LoadScene(kEnding));
    const int gcBefore = h.engine().gcRequests();
    int frames = 0;
    while (ActiveScene(h) == kEnding && frames < 120) {
        if (auto* o = h.Find("Ending")) o->Get<game::Ending>()->ReturnMenu();
        h.Step();
        ++frames;
    }
    EXPECT_EQ(ActiveScene(h), kMenu);
    EXPECT_NEAR(frames, 30, 2);
    EXPECT_EQ(h.engine().gcRequests(), gcBefore + 1);
}

// ---- opening cut scene ---------------------------------------------------------------------

TEST(Opening, AsksForThePortraitDisplayAndHidesTheHintWhenItsTimeIsUp) {
    Harness h;
    h.engine().RequestResolution({1, 1, true});
    h.engine().SetTargetFrameRate(30);
    ASSERT_TRUE(h.LoadScene(kOpening));
    EXPECT_EQ(h.engine().requestedResolution().width, 700);
    EXPECT_EQ(h.engine().requestedResolution().height, 1280);
    EXPECT_FALSE(h.engine().requestedResolution().fullscreen);
    EXPECT_EQ(h.engine().targetFrameRate(), 60);

    auto* hint = h.Find("Cut Scene")->Get<game::CutSceneAniTime>();
    hint->FingerAniTime = 0.5f;
    h.Step(29);
    EXPECT_TRUE(Shown(h, "Finger Hint"));
    h.Step(2);
    EXPECT_FALSE(Shown(h, "Finger Hint"));
    EXPECT_EQ(hint->FingerAniTime, 0.f);
}

TEST(Opening, ATapFadesToTheMenuAndSoDoesTheEndOfTheOpening) {
    {
        Harness h;
        ASSERT_TRUE(h.LoadScene(kOpening));
        h.Step(5);
        h.Press("Cut Scene");
        h.Release("Cut Scene");
        StepUntil(h, [&] { return ActiveScene(h) != kOpening; }, 60);
        EXPECT_EQ(ActiveScene(h), kMenu);
    }
    {
        Harness h;
        ASSERT_TRUE(h.LoadScene(kOpening));
        const int frames = StepUntil(h, [&] { return ActiveScene(h) != kOpening; }, 900);
        EXPECT_EQ(ActiveScene(h), kMenu);
        EXPECT_NEAR(frames, 11.2 * 60 + 30, 3);  // four pictures of 2.6 s, a moment, then the fade
    }
}

TEST(Opening, EachPictureComesInFrontInTurnAndItsCaptionIsWhollyTypedBeforeItGoes) {
    Harness h;
    ASSERT_TRUE(h.LoadScene(kOpening));
    auto* story = h.Find("Story")->Get<game::OpeningStory>();
    ASSERT_NE(story, nullptr);
    const std::string captions[] = {story->Caption1, story->Caption2, story->Caption3, story->Caption4};
    auto* caption = h.Find("Story Caption")->Get<sky::Text>();
    auto* front = h.Find("Story Front")->Get<sky::Image>();
    for (int k = 0; k < 4; ++k) {
        SCOPED_TRACE("picture " + std::to_string(k + 1));
        EXPECT_FALSE(captions[k].empty());
        // Just before the next picture starts to come in.
        StepUntil(h, [&] { return story->Time >= story->PanelTime * (k + 1) - 0.3f; }, 400);
        EXPECT_EQ(front->sprite, "cutscene_" + std::to_string(k + 1));
        EXPECT_EQ(caption->text, captions[k]);
        EXPECT_GT(caption->color.a, 0.5f);
    }
}

// ---- ending --------------------------------------------------------------------------------

TEST(Ending, BackdropAppearsAtTwoSecondsAndStopsJustAboveHalfOpacity) {
    Harness h;
    ASSERT_TRUE(h.LoadScene(kEnding));
    auto* bg = h.Find("Ending BG")->Get<game::EndingBG>();
    StepUntil(h, [&] { return h.Find("Ending BG")->activeSelf(); }, 200);
    const float shownAt = h.Find("Ending")->Get<game::Ending>()->EndingTime;
    EXPECT_NEAR(shownAt, 2.f, 1.f / 60);
    EXPECT_FALSE(Shown(h, "Ending Text"));

    // Fifty steps of 0.01 in single precision end just below 0.5, so a fifty-first is taken.
    h.Step(50);
    EXPECT_LT(bg->AlphaLevel, 0.5f);
    h.Step(1);
    EXPECT_NEAR(bg->AlphaLevel, 0.51f, 1e-4);
    h.Step(30);
    EXPECT_NEAR(bg->AlphaLevel, 0.51f, 1e-4);
    EXPECT_NEAR(h.Find("Ending BG")->Get<sky::SpriteRenderer>()->color.a, 0.51f, 1e-4);
}

TEST(Ending, TextShowsAtFourSecondsAndHaltsOnTheFirstFrameThatStartsAtTheMark) {
    Harness h;
    ASSERT_TRUE(h.LoadScene(kEnding));
    h.Step(239);
    EXPECT_FALSE(Shown(h, "Ending Text"));
    h.Step(2);
    ASSERT_TRUE(Shown(h, "Ending Text"));

    sky::GameObject* textObj = h.Find("Ending Text");
    auto* text = textObj->Get<game::EndingText>();
    const float speed = text->movespeed;
    ASSERT_GT(speed, 0.f);
    textObj->setLocalPosition({0, 6309.5f, 0});
    h.Step();
    EXPECT_NEAR(textObj->position().y, 6309.5f + speed / 60, 1e-2);  // tested before the move
    EXPECT_EQ(text->movespeed, speed);
    const float stoppedAt = textObj->position().y;
    h.Step();
    EXPECT_EQ(text->movespeed, 0.f);
    h.Step(30);
    EXPECT_EQ(textObj->position().y, stoppedAt);
}

TEST(Ending, CreditsAreReadOnlyInsideTheirWindowAndEachIsWhollySeenOnce) {
    // The window keeps the rolling lines off the chicken's nest below and the back button above.
    Harness h;
    ASSERT_TRUE(h.LoadScene(kEnding));
    auto* fade = h.Find("Ending Text")->Get<game::ScrollFade>();
    ASSERT_NE(fade, nullptr);
    sky::GameObject* column = h.Find("Ending Text");
    std::map<std::string, float> brightest;
    for (int f = 0; f < 70 * 60; f += 5) {
        h.Step(5);
        if (!column->activeInHierarchy()) continue;
        for (const sky::ObjectRef& child : column->children()) {
            sky::GameObject* line = child.get();
            auto* text = line->Get<sky::Text>();
            auto r = line->Get<sky::RectTransform>()->canvasRect();
            const float y = r.y + r.h / 2;
            if (y < fade->Bottom || y > fade->Top) {
                EXPECT_LE(text->color.a, 0.01f) << line->name() << " at y " << y;
            }
            brightest[line->name()] = std::max(brightest[line->name()], text->color.a);
        }
    }
    ASSERT_EQ(brightest.size(), column->children().size());
    for (auto& [name, a] : brightest) EXPECT_GT(a, 0.95f) << name << " was never read in full";
    EXPECT_EQ(column->Get<game::EndingText>()->movespeed, 0) << "the roll has come to its stop";
}

TEST(Ending, ReturnMenuGoesToTheMenuNotTheOpening) {
    Harness h;
    ASSERT_TRUE(h.LoadScene(kEnding));
    h.Step(3);
    h.Press("Exit Button");
    h.Release("Exit Button");
    StepUntil(h, [&] { return ActiveScene(h) != kEnding; }, 60);
    EXPECT_EQ(ActiveScene(h), kMenu);
}

// ---- main menu -----------------------------------------------------------------------------

struct Menu {
    Harness h;
    game::MainMenu* menu = nullptr;
    game::SceneChanger* changer = nullptr;

    Menu() {
        if (!h.LoadScene(kMenu)) return;
        menu = h.Find("Canvas")->Get<game::MainMenu>();
        changer = h.Find("Scene Changer")->Get<game::SceneChanger>();
    }
    // Skips the camera's rise and opens the difficulty choice.
    void ToChoice() {
        h.Step();
        h.Find("Main Camera")->Get<game::MainMenuCam>()->Skip();
        h.Step();
        menu->StartGame();
    }
};

// The UFO is wider than the room the panels leave beside them: it hides while one is open (and
// its slide-in waits), and is back where it was once the panel closes.
TEST(MainMenu, TheUFOHidesWhileAPanelIsOpen) {
    Menu m;
    ASSERT_TRUE(m.menu);
    m.ToChoice();
    m.h.Step(60 * 10);  // slid in
    sky::GameObject* ufo = m.h.Find("Canvas/UFO");
    ASSERT_TRUE(ufo->activeInHierarchy());
    const float x = ufo->position().x;
    struct Panel {
        const char* what;
        void (game::MainMenu::*open)();
        void (game::MainMenu::*close)();
    };
    for (Panel p : {Panel{"awards", &game::MainMenu::EnterAchieve, &game::MainMenu::ExitAchieve},
                    Panel{"credits", &game::MainMenu::EnterCredits, &game::MainMenu::ExitCredits}}) {
        SCOPED_TRACE(p.what);
        (m.menu->*p.open)();
        m.h.Step();
        EXPECT_FALSE(ufo->activeInHierarchy());
        (m.menu->*p.close)();
        m.h.Step();
        EXPECT_TRUE(ufo->activeInHierarchy());
        EXPECT_EQ(ufo->position().x, x);
    }
}

TEST(MainMenu, TheIntroRevealsTheTitleWhenTheCameraReachesTheTopOrIsSkipped) {
    Menu m;
    ASSERT_TRUE(m.menu);
    auto* cam = m.h.Find("Main Camera")->Get<game::MainMenuCam>();
    EXPECT_FALSE(Shown(m.h, "Start Button"));
    EXPECT_TRUE(Shown(m.h, "Skip Button"));
    m.h.Step(10);
    EXPECT_TRUE(cam->StartButton);
    cam->Skip();
    m.h.Step();
    EXPECT_FALSE(cam->StartButton);
    EXPECT_EQ(cam->movespeed, 0.f);
    EXPECT_FALSE(Shown(m.h, "Skip Button"));
    for (const char* name : {"Start Button", "Credits Button", "Title Tip"}) EXPECT_TRUE(Shown(m.h, name)) << name;
    EXPECT_FALSE(Shown(m.h, "Difficulty Select"));
}

TEST(MainMenu, TheTwinCameraOpensOnTheDifficultyChoiceWhenItReachesTheTop) {
    Harness h;
    ASSERT_TRUE(h.LoadScene(std::string(SKYHEN_TEST_DATA) + "/menus/cam2.json", kMenu));
    auto* cam = h.Find("Main Camera")->Get<game::MainMenuCam2>();
    // One unit below the top at 6 units a second: ten frames to go.
    h.Step(9);
    EXPECT_TRUE(cam->StartButton);
    EXPECT_FALSE(Shown(h, "Difficulty"));
    h.Step(1);
    EXPECT_FALSE(cam->StartButton);
    EXPECT_FALSE(Shown(h, "Skip"));
    for (const char* name : {"Difficulty", "Awards", "Reset"}) EXPECT_TRUE(Shown(h, name)) << name;
    for (const char* name : {"Start", "Credits"}) EXPECT_FALSE(Shown(h, name)) << name;
    // The rise is not undone: the camera stays where the last step left it.
    const float y = h.Find("Main Camera")->position().y;
    h.Step(10);
    EXPECT_EQ(h.Find("Main Camera")->position().y, y);
}

TEST(MainMenu, EveryDepartureFadesAfterTheSwapTimeAndOnlyTheUFOLeadsToItsStage) {
    struct Case {
        const char* op;
        int scene;
        const char* text;
        bool saves;  // the achievement totals are stored before leaving
    };
    const Case cases[] = {{"EasyMode", kPlay, "Start Text", false},
                          {"NormalMode", kPlay, "Start Text", false},
                          {"HardMode", kPlay, "Start Text", false},
                          {"UFOMode", kUFO, "Start Text 2", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.op);
        Menu m;
        ASSERT_TRUE(m.menu);
        m.ToChoice();
        const float swap = m.menu->SceneSwapTime;
        ASSERT_GT(swap, 0.f);
        auto* totals = m.menu->AchievementSystem2.get();
        ASSERT_NE(totals, nullptr);
        totals->PlayerJumpCount = 7;
        ASSERT_EQ(sky::CallOperation(std::string("Canvas/MainMenu.") + c.op), "");
        EXPECT_EQ(totals->HiddenStageCount, c.saves ? 1 : 0);
        EXPECT_TRUE(Shown(m.h, c.text));
        for (const char* hidden : {"Difficulty Select", "Tutorial Button", "Achievements Button", "UFO Button"})
            EXPECT_FALSE(Shown(m.h, hidden)) << hidden;
        EXPECT_EQ(m.h.Find("Title Chicken")->Get<game::MainMenuChicken>()->movespeed, 2.f);

        const int frames = StepUntil(m.h, [&] { return FadeState(m.h) == "Fade Out"; }, 600);
        EXPECT_NEAR(frames, swap * 60, 1.5);
        EXPECT_EQ(m.changer->levelToLoad, c.scene);
        EXPECT_EQ(sky::Settings::GetInt("JumpCountA", -1), c.saves ? 7 : -1);
        // The request repeats every frame until the scene goes; it still names the same scene.
        m.h.Step(10);
        EXPECT_EQ(m.changer->levelToLoad, c.scene);
        EXPECT_EQ(FadeState(m.h), "Fade Out");
    }
}

TEST(MainMenu, TutorialPagesFollowTheCountAndReopenOnPageOne) {
    struct Case {
        int count;
        const char* shown;   // page shown afterwards, or nullptr
        const char* hidden;  // page hidden afterwards, or nullptr
        bool overlay;        // the overlay is still shown
        int next;
    };
    const Case cases[] = {
        {0, "Tutorial Page 1", nullptr, true, 1},
        {1, "Tutorial Page 2", "Tutorial Page 1", true, 2},
        {2, "Tutorial Page 3", "Tutorial Page 2", true, 3},
        {3, "Tutorial Page 4", "Tutorial Page 3", true, 4},
        {4, nullptr, "Tutorial Page 4", false, 1},
        {7, nullptr, nullptr, true, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count);
        Menu m;
        ASSERT_TRUE(m.menu);
        m.ToChoice();
        m.menu->TutorialButton1();
        for (int p = 1; p <= 4; ++p) m.h.Find(("Tutorial Page " + std::to_string(p)).c_str())->SetActive(p == c.count);
        m.menu->TutorialButtonCount = c.count;
        m.menu->TutorialButton2();
        EXPECT_EQ(m.menu->TutorialButtonCount, c.next);
        if (c.shown) {
            EXPECT_TRUE(Shown(m.h, c.shown));
        }
        if (c.hidden) {
            EXPECT_FALSE(Shown(m.h, c.hidden));
        }
        EXPECT_EQ(Shown(m.h, "Tutorial Objects"), c.overlay);
    }

    // Paged through by its buttons: opening again shows page 1, and the next press page 2.
    Menu m;
    ASSERT_TRUE(m.menu);
    m.ToChoice();
    EXPECT_EQ(m.menu->TutorialButtonCount, 1);
    m.h.Press("Tutorial Button");
    m.h.Release("Tutorial Button");
    for (int i = 0; i < 4; ++i) {
        m.h.Press("Tutorial Next Button");
        m.h.Release("Tutorial Next Button");
    }
    EXPECT_FALSE(Shown(m.h, "Tutorial Objects"));
    m.menu->TutorialButton1();
    EXPECT_TRUE(Shown(m.h, "Tutorial Objects"));
    EXPECT_TRUE(Shown(m.h, "Tutorial Page 1"));
    m.menu->TutorialButton2();
    EXPECT_TRUE(Shown(m.h, "Tutorial Page 2"));
    EXPECT_FALSE(Shown(m.h, "Tutorial Page 1"));
}

TEST(MainMenu, OverlaysOpenAndCloseWithTheirButtons) {
    Menu m;
    ASSERT_TRUE(m.menu);
    m.ToChoice();
    m.menu->EnterCredits();
    EXPECT_TRUE(Shown(m.h, "Credits"));
    EXPECT_TRUE(Shown(m.h, "Credits Backdrop"));
    EXPECT_FALSE(Shown(m.h, "Credits Button"));
    m.menu->ExitCredits();
    EXPECT_FALSE(Shown(m.h, "Credits"));
    EXPECT_TRUE(Shown(m.h, "Credits Button"));
    m.menu->EnterAchieve();
    EXPECT_TRUE(Shown(m.h, "Achievements Panel"));
    EXPECT_FALSE(Shown(m.h, "Achievements Button"));
    m.menu->ExitAchieve();
    EXPECT_FALSE(Shown(m.h, "Achievements Panel"));
    EXPECT_TRUE(Shown(m.h, "Achievements Button"));
}

TEST(MainMenu, TheIdleTimerRunsFromTheEndOfTheIntroAndLoadsTheOpeningWithoutAFade) {
    Menu m;
    ASSERT_TRUE(m.menu);
    auto* reset = m.h.Find("Main Camera")->Get<game::MainMenuReset>();
    reset->ResetTime = 0.5f;
    m.h.Step(60);  // the camera is still rising: the timer waits
    EXPECT_EQ(reset->ResetTime, 0.5f);
    EXPECT_FALSE(reset->ResetTimeOK);
    m.h.Find("Main Camera")->Get<game::MainMenuCam>()->Skip();
    m.h.Step();
    const int frames = StepUntil(m.h, [&] { return ActiveScene(m.h) != kMenu; }, 120);
    EXPECT_EQ(ActiveScene(m.h), kOpening);
    EXPECT_NEAR(frames, 30, 2);
    // The opening's own overlay has not faded: the load went straight through.
    EXPECT_EQ(FadeState(m.h), "Idle");
}

// A choice made a second before the idle timer would run out is not lost to it: the timer
// stands still from the moment the choice starts leaving the menu, whether the choice came from
// a finger on its button or from code, and the fade that follows takes the player there.
TEST(MainMenu, AChoiceMadeJustBeforeTheIdleTimerRunsOutStillLeadsWhereItWasMeantTo) {
    struct Case {
        const char* choice;
        const char* button;  // pressed by a finger; nullptr: the operation is called by code
        int scene;
    };
    const Case cases[] = {{"EasyMode", "Easy Button", kPlay},
                          {"EasyMode", nullptr, kPlay},
                          {"HardMode", nullptr, kPlay},
                          {"UFOMode", nullptr, kUFO},
                          {"Ending", nullptr, kEnding}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.choice) + (c.button ? " by finger" : " by code"));
        Menu m;
        ASSERT_TRUE(m.menu);
        auto* reset = m.h.Find("Main Camera")->Get<game::MainMenuReset>();
        m.ToChoice();
        ASSERT_TRUE(reset->ResetTimeOK);
        reset->ResetTime = 1.0f;
        if (c.button) {
            m.h.Press(c.button);
            m.h.Release(c.button);
        } else {
            ASSERT_EQ(sky::CallOperation(std::string("Canvas/MainMenu.") + c.choice), "");
        }
        // Well past the second the timer had left: the departure (3 s) and its fade end first.
        StepUntil(m.h, [&] { return ActiveScene(m.h) != kMenu; }, 600);
        EXPECT_EQ(ActiveScene(m.h), c.scene);
    }
}

TEST(MainMenu, AnyTouchKeyButtonOrScrollStartsTheIdleCountOver) {
    struct Case {
        const char* what;
        void (*input)(Harness&);
    };
    const Case cases[] = {
        {"a tap beside the buttons", [](Harness& h) { h.engine().NoteInput(); }},
        {"a key the menu does not read", [](Harness& h) { h.TapKey(sky::Key::Space); }},
        {"a button", [](Harness& h) {
             h.Press("Credits Button");
             h.Release("Credits Button");
         }},
        {"the wheel on the awards list", [](Harness& h) {
             // The panel opened by the menu itself (no input), then one notch of the wheel, as
             // the window and a recording both give it.
             sky::CallOperation("Canvas/MainMenu.EnterAchieve");
             EXPECT_EQ(sky::CallOperation("Achievements List/ScrollArea.Scroll", 140), "");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Menu m;
        ASSERT_TRUE(m.menu);
        auto* reset = m.h.Find("Main Camera")->Get<game::MainMenuReset>();
        reset->ResetTime = 1.0f;  // the scene's idle time, for this menu
        m.h.Step();
        m.h.Find("Main Camera")->Get<game::MainMenuCam>()->Skip();
        m.h.Step(45);  // three quarters of the idle time gone
        ASSERT_EQ(ActiveScene(m.h), kMenu);
        c.input(m.h);
        m.h.Step();
        EXPECT_NEAR(reset->ResetTime, 1.0f, 2.5f / 60);
        // A full idle time from the input, not the quarter that was left.
        const int frames = StepUntil(m.h, [&] { return ActiveScene(m.h) != kMenu; }, 240);
        EXPECT_EQ(ActiveScene(m.h), kOpening);
        EXPECT_NEAR(frames, 59, 2);
    }
}

TEST(MainMenu, BackSignsOutSavesAndQuitsAlsoDuringADeparture) {
    Menu m;
    ASSERT_TRUE(m.menu);
    m.ToChoice();
    auto* service = m.menu->GooglePlay.get();
    ASSERT_NE(service, nullptr);
    StepUntil(m.h, [&] { return service->login; }, 120);  // the start-up sign-in completes
    ASSERT_TRUE(service->Authenticated());
    m.menu->AchievementSystem2->PlayerJumpCount = 42;
    m.menu->HardMode();
    m.h.Step(20);
    EXPECT_FALSE(m.h.engine().quitRequested());
    m.h.TapKey(sky::Key::Back);
    EXPECT_TRUE(m.h.engine().quitRequested());
    EXPECT_FALSE(service->login);
    EXPECT_FALSE(service->Authenticated());
    EXPECT_EQ(sky::Settings::GetInt("JumpCountA", -1), 42);
}

TEST(MainMenu, SignInButtonsFollowTheSignInFlagFromTheNextFrame) {
    Menu m;
    ASSERT_TRUE(m.menu);
    m.h.Step();  // the start step looks the manager up
    auto* service = m.menu->GooglePlay.get();
    ASSERT_NE(service, nullptr);
    StepUntil(m.h, [&] { return service->login; }, 120);
    m.h.Step();
    EXPECT_TRUE(Shown(m.h, "Sign Out Button"));
    EXPECT_TRUE(Shown(m.h, "Play Games Button"));
    EXPECT_FALSE(Shown(m.h, "Sign In Button"));
    EXPECT_FALSE(Shown(m.h, "Play Games Button Off"));
    m.menu->ShowGooglePlayAchievements();
    EXPECT_EQ(sky::GamesService::Get().overlay(), "achievements");
    sky::GamesService::Get().CloseOverlay();

    m.h.Press("Sign Out Button");
    m.h.Release("Sign Out Button");
    m.h.Step();
    EXPECT_FALSE(Shown(m.h, "Sign Out Button"));
    EXPECT_TRUE(Shown(m.h, "Sign In Button"));
    EXPECT_TRUE(Shown(m.h, "Play Games Button Off"));
    m.menu->ShowGooglePlayAchievements();  // signed out: the service's screen stays shut
    EXPECT_EQ(sky::GamesService::Get().overlay(), "");

    m.h.Press("Sign In Button");
    m.h.Release("Sign In Button");
    StepUntil(m.h, [&] { return service->login; }, 120);
    m.h.Step();
    EXPECT_TRUE(Shown(m.h, "Sign Out Button"));
}

TEST(MainMenu, TheEndingButtonIsOfferedByStartGameOnceTheLastAwardWasSeen) {
    Menu m;
    ASSERT_TRUE(m.menu);
    m.ToChoice();
    EXPECT_FALSE(Shown(m.h, "Ending Button"));
    m.menu->AchievementSystem2->Achievement31 = true;
    m.h.Step();
    EXPECT_TRUE(m.menu->EndingSwitch);
    EXPECT_FALSE(Shown(m.h, "Ending Button"));  // the open choice is not redrawn
    m.menu->StartGame();
    EXPECT_TRUE(Shown(m.h, "Ending Button"));
    m.h.Press("Ending Button");
    m.h.Release("Ending Button");
    StepUntil(m.h, [&] { return ActiveScene(m.h) != kMenu; }, 60);
    EXPECT_EQ(ActiveScene(m.h), kEnding);
}

TEST(MainMenu, TheChickenDashesThenLiftsOffAtOnePointTwoSeconds) {
    Menu m;
    ASSERT_TRUE(m.menu);
    m.ToChoice();
    sky::GameObject* chicken = m.h.Find("Title Chicken");
    // It drops onto its cloud during the intro and looks round when it lands.
    StepUntil(m.h, [&] { return chicken->Get<sky::Animator>()->state == "Main Menu Chicken Animation 2"; }, 400);
    m.h.Step(10);
    ASSERT_NEAR(chicken->Get<sky::Rigidbody2D>()->velocity.y, 0.f, 1e-3);
    auto* c = chicken->Get<game::MainMenuChicken>();
    auto* anim = chicken->Get<sky::Animator>();
    m.menu->NormalMode();
    float x = chicken->position().x, y = chicken->position().y;
    int liftOff = -1;
    for (int f = 1; f <= 90 && liftOff < 0; ++f) {
        m.h.Step();
        if (anim->state == "Main Menu Chicken Animation 4") {
            liftOff = f;
            break;
        }
        EXPECT_EQ(anim->state, "Main Menu Chicken Animation 3");
        EXPECT_NEAR(chicken->position().x - x, 2.f / 60, 1e-4);
        EXPECT_NEAR(chicken->position().y, y, 1e-3);
        x = chicken->position().x;
    }
    EXPECT_GE(c->FlyMotionTime, 1.2f);
    EXPECT_NEAR(liftOff, 72, 1);
    EXPECT_EQ(chicken->Get<sky::Rigidbody2D>()->gravityScale, 0.f);
    EXPECT_EQ(c->movespeed, 0.f);
    const sky::Vec3 before = chicken->position();
    m.h.Step();
    EXPECT_GT(chicken->position().x, before.x);
    EXPECT_NEAR(chicken->position().y - before.y, (chicken->position().x - before.x) * 0.5f, 1e-3);
}

TEST(MainMenu, TheUFOStopsOnTheFirstFrameAtOrLeftOfItsMark) {
    Menu m;
    ASSERT_TRUE(m.menu);
    sky::GameObject* ufo = m.h.Find("UFO");
    auto* slide = ufo->Get<game::MainMenuUFO>();
    slide->movetime = 0.1f;
    slide->movespeed = 400;  // 6.67 per frame: lands between marks
    const float startX = ufo->position().x;
    m.h.Step(5);
    EXPECT_EQ(ufo->position().x, startX);  // still waiting
    StepUntil(m.h, [&] { return slide->movespeed == 0; }, 200);
    EXPECT_LE(ufo->position().x, 570.f);
    EXPECT_GT(ufo->position().x, 570.f - 400.f / 60);
    const float stopped = ufo->position().x;
    m.h.Step(30);
    EXPECT_EQ(ufo->position().x, stopped);
    EXPECT_EQ(slide->movetime, 0.f);
}

// ---- result screens ------------------------------------------------------------------------

// The play scene with the tutorial already paged through, run until the start count is over.
struct PlayRun {
    Harness h;
    game::GameManeger* gm = nullptr;
    game::PauseSystem* pause = nullptr;
    game::Player* player = nullptr;

    PlayRun() {
        sky::Settings::SetInt("TutorialTime", 1);
        if (!h.LoadScene(kPlay)) return;
        gm = h.Find("Game Manager")->Get<game::GameManeger>();
        pause = h.Find("Game Manager")->Get<game::PauseSystem>();
        player = h.Find("Player Character")->Get<game::Player>();
        StepUntil(h, [&] { return player->JumpAble; }, 400);  // the start count has let go
    }
    std::string Label(const char* name) { return h.Find(name)->Get<sky::Text>()->text; }
};

TEST(GameOverScreen, ScreensFollowTheTimelineAndTheScoreCountsUpByFiveThousand) {
    PlayRun r;
    ASSERT_TRUE(r.gm);
    auto* screen = r.h.Find("Game Over Screen")->Get<game::GameOverScreen>();
    // One tap off the start cloud, then left alone, the chicken drops into the game-over area:
    // that alone starts the sequence.
    r.h.Press("Canvas/Jump Button");
    r.h.Release("Canvas/Jump Button");
    StepUntil(r.h, [&] {
        if (r.gm->PlayerDead) return true;
        EXPECT_FALSE(Shown(r.h, "Game Over Screen 1"));
        EXPECT_EQ(screen->GameOverDelay, 0.f);  // nothing runs before the run is lost
        return false;
    }, 600);
    ASSERT_TRUE(r.gm->PlayerDead);
    r.gm->Score = 12345;
    struct Mark {
        const char* name;
        float seconds;
        int frame = -1;
    };
    std::vector<Mark> marks = {{"Game Over Screen 1", 1.5f}, {"Game Over Title", 3.0f}, {"Game Over Screen 2", 6.0f}};
    std::vector<std::string> labels;
    for (int f = 1; f <= 400; ++f) {
        r.h.Step();
        for (Mark& m : marks)
            if (m.frame < 0 && Shown(r.h, m.name)) m.frame = f;
        if (marks[2].frame > 0) labels.push_back(r.Label("Game Over Count"));
        if (labels.size() == 6) break;
        if (marks[2].frame < 0) {
            EXPECT_EQ(r.Label("Game Over Count"), "0");
        }
    }
    for (const Mark& m : marks) EXPECT_NEAR(m.frame, m.seconds * 60, 1.5) << m.name;
    EXPECT_EQ(labels, (std::vector<std::string>{"0", "5000", "10000", "12345", "12345", "12345"}));
    EXPECT_FALSE(screen->CanScoreCount);
    EXPECT_EQ(screen->ScoreCounter, 0);

    // Background 1 rose by 0.01 a frame from 1.5 s; background 2 by the frame time from 5.5 s.
    const int sinceFirst = static_cast<int>(labels.size()) + marks[2].frame - marks[0].frame;
    EXPECT_NEAR(screen->AlphaLevel1, 0.01f * (sinceFirst + 1), 0.015f);
    EXPECT_NEAR(screen->AlphaLevel2, (labels.size() + 30) / 60.f, 0.02f);
    EXPECT_EQ(r.h.Find("Game Over BG 1")->Get<sky::Image>()->color.a, screen->AlphaLevel1);
    EXPECT_EQ(r.Label("Game Over Best"), std::to_string(r.h.Find("Score Manager")->Get<game::ScoreManager>()->HiScore));
}

TEST(GameOverScreen, NewBestShowsOnceTheCountReachesAScoreAboveTheBestKeptBeforeTheRun) {
    struct Case {
        int previousBest, score;
        bool newBest;
    };
    const Case cases[] = {{0, 12345, true}, {12344, 12345, true}, {12345, 12345, false}, {20000, 12345, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE("best " + std::to_string(c.previousBest) + ", score " + std::to_string(c.score));
        PlayRun r;
        ASSERT_TRUE(r.gm);
        auto* moment = r.h.Find("Game Over Screen")->Get<game::NewBestMoment>();
        ASSERT_NE(moment, nullptr);
        // It kept the best as the run began.
        EXPECT_EQ(moment->PreviousBest, r.h.Find("Score Manager")->Get<game::ScoreManager>()->HiScore);
        moment->PreviousBest = c.previousBest;
        r.player->life = 0;  // the run is lost: the score stands
        r.gm->ScorePerTime = 0;
        r.gm->Score = c.score;
        bool counted = false;
        for (int f = 0; f < 500 && !counted; ++f) {
            r.h.Step();
            counted = Shown(r.h, "Game Over Screen 2") && r.Label("Game Over Count") == std::to_string(c.score);
            if (!counted) {
                EXPECT_FALSE(Shown(r.h, "Game Over New Best")) << "frame " << f << ": before the count is done";
            }
        }
        ASSERT_TRUE(counted);
        r.h.Step(30);
        EXPECT_EQ(moment->NewBest, c.newBest);
        EXPECT_EQ(Shown(r.h, "Game Over New Best"), c.newBest);
        if (c.newBest) {
            // Popped up to its size and still turning gently.
            auto* ribbon = r.h.Find("Game Over New Best");
            EXPECT_NEAR(ribbon->transform().localScale.x, 1, 0.05f);
        }
    }
}

TEST(GameClearSystem, TheWorldStopsASecondAfterTheClearAndTheScoreCountsUpByFiveHundred) {
    PlayRun r;
    ASSERT_TRUE(r.gm);
    sky::GameObject* gate = r.h.Find("Stage Clear");
    auto* clear = gate->Get<game::GameClearSystem>();
    EXPECT_EQ(clear->movingspeed, 5.f);
    const float x0 = gate->position().x;
    r.h.Step(6);
    EXPECT_NEAR(x0 - gate->position().x, 0.5f, 0.01f);

    // Bring the stage end right up to the chicken.
    const sky::Vec3 chicken = r.h.Find("Player Character")->position();
    gate->setPosition(sky::Vec3{chicken.x + 2.5f, chicken.y, 0});
    const int touched = StepUntil(r.h, [&] { return clear->GameClear; }, 60);
    ASSERT_TRUE(clear->GameClear);
    EXPECT_LT(touched, 60);
    EXPECT_EQ(r.gm->ScorePerTime, 0);
    const int score = r.gm->Score;
    ASSERT_GT(score, 50000);  // the Easy stage's bonus

    // One second later the world stops and the first screen shows.
    int stopped = StepUntil(r.h, [&] { return r.pause->Paused; }, 120);
    EXPECT_NEAR(stopped, 60, 1.5);
    EXPECT_TRUE(Shown(r.h, "Stage Clear Screen 1"));
    if (auto* spawner = sky::Objects::FindWithComponent("BGSpawner").get()) {
        EXPECT_FALSE(spawner->Get<game::BGSpawner>()->BGSpawnAble);
    }
    EXPECT_EQ(sky::Time::timeScale(), 1.f);
    auto* body = r.h.Find("Player Character")->Get<sky::Rigidbody2D>();
    EXPECT_EQ(body->gravityScale, 0.f);
    // The stage end itself keeps scrolling after the clear.
    const float xClear = gate->position().x;
    r.h.Step(12);
    EXPECT_NEAR(xClear - gate->position().x, 1.f, 0.01f);

    // Title at 4 s after the clear, second screen at 5 s, then 500 a frame up to the score.
    const float since = clear->ClearDelay;
    EXPECT_FALSE(Shown(r.h, "Stage Clear Screen 2"));
    StepUntil(r.h, [&] { return Shown(r.h, "Stage Clear Title"); }, 600);
    EXPECT_NEAR(clear->ClearDelay, 4.f, 0.1f);
    StepUntil(r.h, [&] { return Shown(r.h, "Stage Clear Screen 2"); }, 600);
    EXPECT_NEAR(clear->ClearDelay, 5.f, 0.1f);
    EXPECT_GT(clear->ClearDelay, since);
    std::vector<int> shown;
    for (int f = 0; f < score / 500 + 3; ++f) {
        r.h.Step();
        shown.push_back(std::stoi(r.Label("Stage Clear Count")));
    }
    for (size_t i = 0; i < shown.size(); ++i) EXPECT_EQ(shown[i], std::min<int>(500 * static_cast<int>(i + 1), score)) << i;
    EXPECT_EQ(clear->ScoreCount, score);
    EXPECT_FALSE(clear->CanScoreCount);
    EXPECT_EQ(clear->ScoreCounter, 0);

    // Paused again by the next frame after a pause and its resume count have cleared it.
    r.pause->pausegame();
    r.h.Step(5);
    r.pause->resumegame();
    StepUntil(r.h, [&] { return sky::Time::timeScale() == 1.f && !r.pause->ResumeStart3; }, 400);
    r.h.Step();
    EXPECT_TRUE(r.pause->Paused);
    r.pause->Paused = false;
    r.h.Step();
    EXPECT_TRUE(r.pause->Paused);
}

// ---- the whole flow ------------------------------------------------------------------------

void Tap(Harness& h, const char* button) {
    h.Press(button);
    h.Release(button);
}

// Steps until the scene changes; returns the new scene index.
int NextScene(Harness& h, int limit = 900) {
    const int from = ActiveScene(h);
    StepUntil(h, [&] { return ActiveScene(h) != from; }, limit);
    h.Step();
    return ActiveScene(h);
}

// Start-up to the menu, a run lost and restarted, lost again and left for the menu, then the UFO.
// The stage end waits for the tutorial and the start count: a player who reads the tutorial
// for a minute must not find the UFO stage already over.
TEST(GameClearSystem, TheStageEndWaitsWhileTheTutorialAndTheStartCountHoldTheRun) {
    Harness h;  // a first start: the tutorial is up
    ASSERT_TRUE(h.LoadScene(3));
    sky::GameObject* end = h.Find("UFO Stage Clear");
    ASSERT_NE(end, nullptr);
    auto* count = h.Find("Countdown System")->Get<game::Countdown>();
    const float x0 = end->position().x;
    h.Step(60 * 60);
    EXPECT_EQ(end->position().x, x0);
    for (int page = 0; page < 4; ++page) {
        sky::CallOperation("Game Manager/GameManeger.TutorialButton");
        h.Step();
    }
    StepUntil(h, [&] { return count->ReadyTime <= 0; }, 400);
    EXPECT_NEAR(end->position().x, x0, 5.f / 60 + 1e-3f);  // not during the count (the release frame moves)
    h.Step(60);
    EXPECT_LT(end->position().x, x0 - 4.f);  // then it comes on with the world
}

TEST(SceneFlow, OpeningMenuRunGameOverRestartQuitAndTheUFOStage) {
    Harness h;
    sky::Settings::SetInt("TutorialTime", 1);
    ASSERT_TRUE(h.LoadScene(kOpening));
    h.Step(5);
    Tap(h, "Cut Scene");
    ASSERT_EQ(NextScene(h), kMenu);

    // The persistent holders came with the opening; the menu's own copies removed themselves.
    auto* menu = h.Find("Canvas")->Get<game::MainMenu>();
    ASSERT_NE(menu->AchievementSystem2.get(), nullptr);
    ASSERT_NE(menu->GooglePlay.get(), nullptr);
    EXPECT_EQ(menu->AchievementSystem2.get(), game::AchievementSystem2::Instance.get());
    Tap(h, "Skip Button");
    h.Step();
    Tap(h, "Start Button");
    Tap(h, "Easy Button");
    ASSERT_EQ(NextScene(h), kPlay);

    for (const char* leave : {"Game Over Retry Button", "Game Over Menu Button"}) {
        SCOPED_TRACE(leave);
        auto* gm = h.Find("Game Manager")->Get<game::GameManeger>();
        EXPECT_TRUE(gm->EasyMode);
        EXPECT_FALSE(gm->HiddenMode);
        // One tap off the start cloud, then no hands: the chicken falls and the run is lost.
        auto* player = h.Find("Player Character")->Get<game::Player>();
        StepUntil(h, [&] { return player->JumpAble; }, 600);
        Tap(h, "Canvas/Jump Button");
        StepUntil(h, [&] { return Shown(h, "Game Over Screen 2"); }, 1500);
        ASSERT_TRUE(Shown(h, "Game Over Screen 2"));
        h.Step(3);
        // The best score comes from the holder that survived from the opening.
        ASSERT_NE(game::ScoreManager::Instance.get(), nullptr);
        auto* label = h.Find("Game Over Best")->Get<sky::Text>();
        EXPECT_GT(game::ScoreManager::Instance->HiScore, 0);
        EXPECT_EQ(label->text, std::to_string(game::ScoreManager::Instance->HiScore));
        Tap(h, leave);
        ASSERT_EQ(NextScene(h), std::string(leave) == "Game Over Retry Button" ? kPlay : kMenu);
    }

    menu = h.Find("Canvas")->Get<game::MainMenu>();
    auto* ufo = h.Find("UFO")->Get<game::MainMenuUFO>();
    StepUntil(h, [&] { return ufo->movespeed == 0; }, 900);
    const int hidden = game::AchievementSystem2::Instance->HiddenStageCount;
    Tap(h, "UFO Button");
    EXPECT_EQ(game::AchievementSystem2::Instance->HiddenStageCount, hidden + 1);
    ASSERT_EQ(NextScene(h), kUFO);
    auto* gm = h.Find("Game Manager")->Get<game::GameManeger>();
    EXPECT_TRUE(gm->HiddenMode);
    EXPECT_FALSE(gm->EasyMode);
    EXPECT_FALSE(h.Find("Stage Clear")->activeSelf());
    EXPECT_TRUE(h.Find("UFO Stage Clear")->activeSelf());
    EXPECT_EQ(sky::Settings::GetInt("HiddenStageCount"), hidden + 1);
    EXPECT_EQ(h.Find("Game Over Retry Button")->Get<sky::Button>()->onClick, "Game Manager/GameManeger.restartgame3");
}

}  // namespace

namespace {

// No text of the game is too small to read on a phone: 22 canvas pixels (the font's em) is
// 11 CSS px on a 360 px wide phone held upright, and 13 on a 412 px one. Every text of every
// scene, as loaded (templates and their overrides included).
TEST(Texts, NoneIsSmallerThanElevenCssPixelsOnAPhone) {
    constexpr int kSmallest = 22;
    for (int scene = 0; scene <= 4; ++scene) {
        SCOPED_TRACE("scene " + std::to_string(scene));
        Harness h;
        ASSERT_TRUE(h.LoadScene(scene));
        h.Step();
        int texts = 0;
        h.engine().world().ForEachObject([&](sky::GameObject& o) {
            auto* t = o.Get<sky::Text>();
            if (!t) return;
            ++texts;
            EXPECT_GE(t->fontSize, kSmallest) << o.name() << ": \"" << t->text << "\"";
        });
        EXPECT_GT(texts, 0);
    }
}

}  // namespace

/*
 * Runs the title menu: its button methods show and hide panels, and its mode methods start a
 * departure. A mode method only sets a flag, hides the menu and sets the chicken moving; Update
 * then counts SceneSwapTime down and asks SceneChanger to fade once it has run out. Update also
 * matches the sign-in buttons to the login state, handles the Back key and unlocks the ending
 * button.
 */
#include "menus/main_menu.h"

#include "achievements/achievement_system2.h"
#include "achievements/count_up.h"
#include "achievements/google_play_games_mgr.h"
#include "menus/main_menu_cam.h"
#include "menus/main_menu_chicken.h"
#include "menus/scene_changer.h"
#include "menus/scene_flow_util.h"
#include "platform/input.h"
#include "platform/scene_index.h"
#include "platform/time.h"
#include "run/object_names.h"
#include "run/play_rules.h"

namespace game {

namespace {
constexpr float kUFOAppearCap = 30;
constexpr float kChickenDepartSpeed = 2;
}  // namespace

void MainMenu::Reflect(sky::TypeBuilder<MainMenu>& t) {
    SKY_FIELDS(t,
        StartB, CreditB, ResetB, AchieveMenuB, EndingB, EndingB2, TutorialB, GoogleLogOnB, GoogleAchiOnB,
        GoogleLogOffB, GoogleAchiOffB, DiffcultySelect, UFOB, StartText, StartText2, TutorialButtonCount,
        TutorialObjects, TutorialPage1, TutorialPage2, TutorialPage3, TutorialPage4, Credit, CreditBG,
        AchieveMenu, AchieveMenuBG, UFOBeam, Chicken, MainMenuCam, SceneChanger, AchievementSystem2, GooglePlay,
        SceneSwapTime, UFOAppearTime, EasyCountAble, NormalCountAble, HardCountAble, UFOCountAble,
        EndingSwitch);
    SKY_OPS(t,
        StartGame, TutorialButton1, TutorialButton2, ExitTutorial, EnterCredits, ExitCredits, EnterAchieve, ExitAchieve,
        Ending, EasyMode, NormalMode, HardMode, UFOMode, SignInGooglePlayButton, SignOutFromGooglePlay,
        ShowGooglePlayAchievements);
}

void MainMenu::Awake() { menus::RequestPortraitDisplay(); }

void MainMenu::Start() {
    // The counter names the page on show, and the tutorial opens on page 1.
    TutorialButtonCount = 1;
    play_rules::TakeFrom(AchievementSystem2, names::kAchievementSystem);
    play_rules::TakeFrom(GooglePlay, names::kGPGSManager);
    // The departure countdown uses deltaTime, so a time scale left at 0 by an earlier scene would
    // keep the menu from ever leaving.
    sky::Time::setTimeScale(1);
}

void MainMenu::Update() {
    auto* gp = GooglePlay.get();
    auto* as = AchievementSystem2.get();
    if (gp) {
        // Each login state shows one pair of buttons and hides the other; without a manager both
        // pairs stay as they are.
        if (gp->login) {
            menus::Show(GoogleLogOnB);
            menus::Show(GoogleAchiOnB);
            menus::Hide(GoogleLogOffB);
            menus::Hide(GoogleAchiOffB);
        }
        if (!gp->login) {
            menus::Hide(GoogleLogOnB);
            menus::Hide(GoogleAchiOnB);
            menus::Show(GoogleLogOffB);
            menus::Show(GoogleAchiOffB);
        }
    }
    // Back leaves the game only from the menu itself: with a panel or an overlay up (the options,
    // the credits, the awards, the tutorial, the boards) the key closes that, through the panel's
    // own control with the Back hotkey, which the window presses.
    if (sky::Input::GetKeyDown(sky::Key::Back) && !menus::BackHasAControl()) {
        // A missing manager must not keep the player from leaving, nor lose the counters.
        if (gp) gp->SignOutFromGooglePlay();
        if (as) as->Save();
        sky::Display::Quit();
    }

    if (UFOAppearTime >= kUFOAppearCap) UFOAppearTime = kUFOAppearCap;

    auto* sc = SceneChanger.get();
    // The flag is tested first, so SceneSwapTime runs only after a mode is chosen. Easy, normal
    // and hard all lead to the same scene. CountDown stays true after zero, so the fade is asked
    // for again on each frame that this menu still updates.
    if (EasyCountAble && CountDown() && sc) sc->FadeToLevel(sky::kPlayScene);
    if (NormalCountAble && CountDown() && sc) sc->FadeToLevel(sky::kPlayScene);
    if (HardCountAble && CountDown() && sc) sc->FadeToLevel(sky::kPlayScene);
    if (UFOCountAble && CountDown()) {
        // Saved before leaving, so the HiddenStageCount raised in UFOMode is kept.
        if (as) as->Save();
        if (sc) sc->FadeToLevel(sky::kUFOScene);
    }

    // Set but never cleared here; StartGame reads it to decide whether EndingB appears.
    if (as && as->Achievement31) EndingSwitch = true;
}

bool MainMenu::CountDown() {
    // Nothing here refills the time, so SceneSwapTime must hold the whole delay beforehand: at 2,
    // with frames of 0.02 s, the fade starts after about 100 frames. Left at its default of 0, it
    // would start on the first counted frame.
    SceneSwapTime -= sky::Time::deltaTime();
    return SceneSwapTime <= 0;
}

void MainMenu::StartGame() {
    menus::Hide(StartB);
    menus::Show(DiffcultySelect);
    menus::Show(AchieveMenuB);
    menus::Show(TutorialB);
    menus::Show(EndingB, EndingSwitch);
}

// Shows page 1 without touching the counter, and so relies on Start, ExitTutorial and the last
// page each leaving it at 1.
void MainMenu::TutorialButton1() {
    menus::Show(TutorialObjects);
    menus::Show(TutorialPage1);
}

// Steps to the next page: at 1 it swaps page 1 for page 2 and the counter becomes 2, and so on. At
// 4 it closes the tutorial and returns to 1, ready for the next opening. Case 0 stands for no page
// yet and just shows the first.
void MainMenu::TutorialButton2() {
    switch (TutorialButtonCount) {
        case 0:
            menus::Show(TutorialPage1);
            TutorialButtonCount = 1;
            break;
        case 1:
            menus::Hide(TutorialPage1);
            menus::Show(TutorialPage2);
            TutorialButtonCount = 2;
            break;
        case 2:
            menus::Hide(TutorialPage2);
            menus::Show(TutorialPage3);
            TutorialButtonCount = 3;
            break;
        case 3:
            menus::Hide(TutorialPage3);
            menus::Show(TutorialPage4);
            TutorialButtonCount = 4;
            break;
        case 4:
            menus::Hide(TutorialPage4);
            menus::Hide(TutorialObjects);
            TutorialButtonCount = 1;
            break;
        default:
            break;
    }
}

void MainMenu::ExitTutorial() {
    // All four are hidden, whichever is up, so no page is left showing at the next opening.
    for (auto* page : {&TutorialPage1, &TutorialPage2, &TutorialPage3, &TutorialPage4}) menus::Hide(*page);
    menus::Hide(TutorialObjects);
    TutorialButtonCount = 1;
}

// The button is hidden while its panel is up, and ExitCredits brings it back; the awards panel
// works the same way.
void MainMenu::EnterCredits() {
    menus::Show(CreditBG);
    menus::Show(Credit);
    menus::Hide(CreditB);
}

void MainMenu::ExitCredits() {
    menus::Hide(CreditBG);
    menus::Hide(Credit);
    menus::Show(CreditB);
}

void MainMenu::EnterAchieve() {
    menus::Show(AchieveMenu);
    menus::Hide(AchieveMenuB);
}

void MainMenu::ExitAchieve() {
    menus::Hide(AchieveMenu);
    menus::Show(AchieveMenuB);
}

void MainMenu::Ending() {
    if (auto* sc = SceneChanger.get()) sc->FadeToLevel(sky::kEndingScene);
}

// Shared by the three play modes. Hiding the mode buttons keeps a second choice from being made
// during the countdown. A missing chicken costs only the animation, since the scene change depends
// on the flag and SceneSwapTime.
void MainMenu::DepartToPlay() {
    menus::Hide({&DiffcultySelect, &TutorialB, &AchieveMenuB, &CreditB, &UFOB});
    menus::Show(StartText);
    if (auto* c = Chicken.get()) {
        c->NormalMode = true;
        c->movespeed = kChickenDepartSpeed;
    }
}

void MainMenu::EasyMode() {
    EasyCountAble = true;
    DepartToPlay();
}

void MainMenu::NormalMode() {
    NormalCountAble = true;
    DepartToPlay();
}

void MainMenu::HardMode() {
    HardCountAble = true;
    DepartToPlay();
}

void MainMenu::UFOMode() {
    if (auto* as = AchievementSystem2.get()) CountUp(as->HiddenStageCount);
    UFOCountAble = true;
    // Hides StartB and EndingB as well, which DepartToPlay leaves alone.
    menus::Hide({&EndingB, &TutorialB, &StartB, &AchieveMenuB, &DiffcultySelect, &UFOB, &CreditB});
    menus::Show(UFOBeam);
    menus::Show(StartText2);
    if (auto* c = Chicken.get()) {
        c->UFOMode = true;
        c->movespeed = kChickenDepartSpeed;
    }
}

void MainMenu::SignInGooglePlayButton() {
    if (auto* gp = GooglePlay.get()) {
        // The manager is initialized before each sign-in request, so the order of these two calls
        // matters.
        gp->Initialize();
        gp->SignInToGooglePlay();
    }
}

void MainMenu::SignOutFromGooglePlay() {
    if (auto* gp = GooglePlay.get()) gp->SignOutFromGooglePlay();
}

void MainMenu::ShowGooglePlayAchievements() {
    // Does nothing until the player is authenticated.
    if (auto* gp = GooglePlay.get(); gp && gp->Authenticated()) gp->ShowGooglePlayAchievements();
}

}  // namespace game

// The main menu's controller, on the object named "Canvas": every button and panel of the title,
// the departure countdowns to the play scene and the UFO stage, the games-service buttons and
// the Back key.
#pragma once
#include "platform/object.h"
#include "platform/reflect.h"

namespace game {

class MainMenuChicken;
class MainMenuCam;
class SceneChanger;
class AchievementSystem2;
class GooglePlayGamesMgr;

class MainMenu : public sky::Component {
public:
    sky::ObjectRef StartB;
    sky::ObjectRef CreditB;
    sky::ObjectRef ResetB;
    sky::ObjectRef AchieveMenuB;
    sky::ObjectRef EndingB;
    sky::ObjectRef EndingB2;
    sky::ObjectRef TutorialB;
    sky::ObjectRef GoogleLogOnB;
    sky::ObjectRef GoogleAchiOnB;
    sky::ObjectRef GoogleLogOffB;
    sky::ObjectRef GoogleAchiOffB;
    sky::ObjectRef DiffcultySelect;
    sky::ObjectRef UFOB;
    sky::ObjectRef StartText;
    sky::ObjectRef StartText2;
    int TutorialButtonCount = 0;
    sky::ObjectRef TutorialObjects;
    sky::ObjectRef TutorialPage1;
    sky::ObjectRef TutorialPage2;
    sky::ObjectRef TutorialPage3;
    sky::ObjectRef TutorialPage4;
    sky::ObjectRef Credit;
    sky::ObjectRef CreditBG;
    sky::ObjectRef AchieveMenu;
    sky::ObjectRef AchieveMenuBG;
    sky::ObjectRef UFOBeam;
    sky::Ref<game::MainMenuChicken> Chicken;
    sky::Ref<game::MainMenuCam> MainMenuCam;
    sky::Ref<game::SceneChanger> SceneChanger;
    sky::Ref<game::AchievementSystem2> AchievementSystem2;
    sky::Ref<game::GooglePlayGamesMgr> GooglePlay;
    float SceneSwapTime = 0;
    float UFOAppearTime = 0;
    bool EasyCountAble = false;
    bool NormalCountAble = false;
    bool HardCountAble = false;
    bool UFOCountAble = false;
    bool EndingSwitch = false;

    void Awake() override;  // display set-up
    void Start() override;
    void Update() override;

    void StartGame();
    void TutorialButton1();
    void TutorialButton2();
    // Closes the tutorial at whatever page it is (the Back key's, through the overlay's hidden
    // control); it opens on page 1 again.
    void ExitTutorial();
    void EnterCredits();
    void ExitCredits();
    void EnterAchieve();
    void ExitAchieve();
    void Ending();
    void EasyMode();
    void NormalMode();
    void HardMode();
    void UFOMode();
    void SignInGooglePlayButton();
    void SignOutFromGooglePlay();
    void ShowGooglePlayAchievements();

    // Out of line: the referenced components' headers include this one.
    static void Reflect(sky::TypeBuilder<MainMenu>& t);

private:
    void DepartToPlay();
    // Counts SceneSwapTime down; true once it has run out (and every frame after).
    bool CountDown();
};

}  // namespace game

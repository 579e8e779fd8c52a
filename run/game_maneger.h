// The run controller of a play scene: stage flags, score with time, the Hard-stage clock, end of
// run, the tutorial overlay and its stored flag, and the restart and quit menus.
#pragma once
#include "platform/object.h"
#include "platform/reflect.h"
#include "platform/ui.h"
#include "run/run_fwd.h"

namespace game {

class SceneChanger;
class ScoreManager;
class AchievementCounter;
class AchievementSystem2;

class GameManeger : public sky::Component {
public:
    sky::ObjectRef GameOverText;
    sky::ObjectRef PlayerCharacter;
    sky::ObjectRef AntiFall;  // shown exactly while the Fever phase is on
    sky::ObjectRef QuitMenu;
    sky::ObjectRef RestartMenu;
    sky::ObjectRef PauseButton;
    sky::ObjectRef HardModeObjects;
    sky::ObjectRef TutorialObjects;
    sky::ObjectRef TutorialPage1;
    sky::ObjectRef TutorialPage2;
    sky::ObjectRef TutorialPage3;
    sky::ObjectRef TutorialPage4;
    bool EasyMode = false;
    bool NormalMode = false;
    bool HardMode = false;
    bool HiddenMode = false;  // the UFO stage
    float HardModeTime = 0;   // scaled seconds played in Hard mode
    bool Level1 = false;
    bool Level2 = false;
    bool Level3 = false;
    bool TutorialCheck = false;
    int TutorialButtonCount = 0;
    int TutorialTime = 0;  // stored under "TutorialTime": 1 once the tutorial was paged through
    sky::Ref<game::Player> Player;
    sky::Ref<game::Countdown> Count;
    sky::Ref<game::PauseSystem> PauseSystem;
    sky::Ref<game::SceneChanger> SceneChanger;
    sky::Ref<game::ScoreManager> ScoreManager;
    sky::Ref<game::AchievementCounter> AchievementCounter;
    sky::Ref<game::AchievementSystem2> AchievementSystem2;
    float GameTime = 0;
    sky::Ref<sky::Text> ScoreUI;
    sky::Ref<sky::Text> GameOverScore;
    sky::Ref<sky::Text> GameClearScore;
    int Score = 0;
    int SuperEggCount = 0;
    sky::Ref<sky::Text> SuperEggCountText;
    sky::Ref<sky::Text> SuperEggCountText2;
    bool CanScoreTime = false;
    float ScoreTime = 0;   // seconds to the next score tick
    int ScorePerTime = 0;  // points per tick
    bool PlayerDead = false;
    bool FlyingMode = false;
    // The run had help a board must not count: the gauge-filling key (O, or Cheat) was used, or
    // it was played at the assist speed. Set during the run, never cleared in it.
    bool Assisted = false;
    sky::ObjectRef AssistSpeedLabel;  // the HUD's "SPEED 75%", shown while the assist speed is on

    static constexpr const char* kTutorialKey = "TutorialTime";

    void Awake() override;  // Load
    void Start() override;
    void Update() override;

    void Load();
    void Save();
    void restartmenu();
    void restartno();
    void quitgame();
    void QuitNo();
    void restartgame1();
    void restartgame2();
    void restartgame3();
    void restartgame4();
    void QuitYes();
    void TutorialButton();
    void Cheat();

    // Out of line: the referenced components' headers include this one.
    static void Reflect(sky::TypeBuilder<GameManeger>& t);

private:
    void LeaveRun(int sceneIndex);
};

}  // namespace game

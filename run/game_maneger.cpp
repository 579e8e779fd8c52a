/*
 * Keeps the score and the state of a run. Awake loads the tutorial flag before Start finds the
 * collaborators and sets the points per tick. Update then refreshes the labels, ticks the score
 * once the start count is over, notices the lost life, sets the game speed and raises
 * TutorialCheck, which Countdown waits on. The menu operations only show or hide objects until one
 * of them goes through LeaveRun, which saves and changes the scene.
 */
#include "run/game_maneger.h"

#include <string>
#include <string_view>

#include "achievements/achievement_counter.h"
#include "achievements/achievement_system2.h"
#include "menus/scene_changer.h"
#include "pickups/score_manager.h"
#include "platform/display.h"
#include "platform/scene_index.h"
#include "platform/scenes.h"
#include "platform/settings.h"
#include "platform/time.h"
#include "player/player.h"
#include "run/countdown.h"
#include "run/object_names.h"
#include "run/pause_system.h"
#include "run/play_options.h"
#include "run/play_rules.h"

namespace game {

using play_rules::FindIfEmpty;
using play_rules::Show;

namespace {
void SetLabel(const sky::Ref<sky::Text>& t, const std::string& s) {
    if (auto* l = t.get()) l->text = s;
}
}  // namespace

void GameManeger::Awake() { Load(); }

// The current value serves as the default, so a missing key leaves TutorialTime as it was.
void GameManeger::Load() { TutorialTime = sky::Settings::GetInt(kTutorialKey, TutorialTime); }

void GameManeger::Save() { sky::Settings::SetInt(kTutorialKey, TutorialTime); }

void GameManeger::Start() {
    FindIfEmpty(Player, names::kPlayerCharacter, "Player");
    FindIfEmpty(Count, names::kCountdownSystem, "Countdown");
    FindIfEmpty(PauseSystem, names::kGameManager, "PauseSystem");
    FindIfEmpty(SceneChanger, names::kSceneChanger, "SceneChanger");
    FindIfEmpty(ScoreManager, names::kScoreManager, "ScoreManager");
    FindIfEmpty(AchievementCounter, names::kAchievementCounter, "AchievementCounter");
    // The store survives from the menu scene, so a play scene cannot name it.
    if (!AchievementSystem2.get()) AchievementSystem2 = game::AchievementSystem2::Instance;
    FindIfEmpty(AchievementSystem2, names::kAchievementSystem, "AchievementSystem2");

    TutorialButtonCount = 1;
    PlayerDead = false;
    Score = 0;
    ScoreTime = 1;
    GameTime = 0;
    // With flags from both lines set, the second wins and a tick is worth 100.
    if (EasyMode || NormalMode) ScorePerTime = 10;
    if (HardMode || HiddenMode) ScorePerTime = 100;
}

void GameManeger::Update() {
    const float dt = sky::Time::deltaTime();
    game::Player* player = Player.get();
    game::Countdown* count = Count.get();

    // This also runs during the start count. After a full 3-second count ScoreTime is near -2, so
    // the first points come as soon as the count ends, and the next ones about a second later.
    ScoreTime -= dt;

    SetLabel(ScoreUI, "  " + std::to_string(Score));
    SetLabel(GameOverScore, "  " + std::to_string(Score));
    SetLabel(GameClearScore, " " + std::to_string(Score));
    SetLabel(SuperEggCountText, std::to_string(SuperEggCount));
    SetLabel(SuperEggCountText2, std::to_string(SuperEggCount));

    if (HardMode) {
        // The Hard clock stands while the run is held: a pause stops time anyway, but the
        // stage-clear screen holds the run with time still running, and the clock spawners
        // would go on piling hazards behind it.
        if (!play_rules::IsPaused(PauseSystem.get())) HardModeTime += dt;
        // PauseSystem sets the points to 0 on pausing and to 10 on resuming; this puts the Hard
        // stage back to 100 while the chicken lives.
        if (player && player->life > 0) ScorePerTime = 100;
        Show(HardModeObjects, true);
    } else {
        Show(HardModeObjects, false);
    }

    // Without a countdown the score does not tick and the pause button stays as the scene set it.
    if (count) {
        Show(PauseButton, count->ReadyTime <= 0);
        if (count->ReadyTime <= 0 && ScoreTime <= 0) {
            ScoreTime = 1;
            Score += ScorePerTime;
        }
    }

    if (player) {
        Show(AntiFall, player->FeverAble);
        // This follows the score step, so a tick due in the frame the life runs out still counts.
        // From then on a tick adds 0, and PlayerDead stays set even if life is refilled.
        if (player->life <= 0) {
            ScoreTime = 0;
            ScorePerTime = 0;
            PlayerDead = true;
        }
    }

    // The assist speed slows the game while the run is on (the result screens play at full
    // speed); any part of a run played at it makes the run assisted.
    const bool assist = play_options::AssistSpeed();
    const bool running = player && player->life > 0 && !player->Cleared && !PlayerDead;
    if (assist && running) Assisted = true;
    // Set every frame, so full speed returns by itself when the run ends or the option goes off.
    // The float divisor matters: 75 / 100.f is 0.75, while integer division would give 0.
    sky::Display::SetGameSpeed(assist && running ? play_options::kAssistPercent / 100.f : 1.f);
    Show(AssistSpeedLabel, assist);

    // Read afresh each frame, so the 1 stored after the last tutorial page hides the overlay and
    // lets the start count move.
    if (TutorialTime <= 0) {
        TutorialCheck = true;
        Show(TutorialObjects, true);
    } else {
        TutorialCheck = false;
        Show(TutorialObjects, false);
    }
}

void GameManeger::restartmenu() { Show(RestartMenu, true); }
void GameManeger::restartno() { Show(RestartMenu, false); }
void GameManeger::quitgame() { Show(QuitMenu, true); }
void GameManeger::QuitNo() { Show(QuitMenu, false); }
void GameManeger::restartgame1() { LeaveRun(sky::kPlayScene); }
void GameManeger::restartgame2() { LeaveRun(sky::kPlayScene); }
void GameManeger::restartgame3() { LeaveRun(sky::kUFOScene); }
void GameManeger::restartgame4() { LeaveRun(sky::kUFOScene); }
void GameManeger::QuitYes() { LeaveRun(sky::kMenuScene); }

// Progress is saved before the fade is requested. The time scale is global and a pause leaves it
// at 0, so it goes back to 1 here; otherwise a restart from the pause menu would carry the stopped
// time along.
void GameManeger::LeaveRun(int sceneIndex) {
    if (auto* a = AchievementCounter.get()) a->Save();
    if (auto* a = AchievementSystem2.get()) a->Save();
    Save();
    sky::Scenes::RequestGarbageCollection();
    if (auto* s = SceneChanger.get()) s->FadeToLevel(sceneIndex);
    sky::Time::setTimeScale(1);
}

// Each press turns one page, with TutorialButtonCount naming the page on show. The fourth press
// stores the flag and leaves the counter at 4, so a further press only repeats that last step.
void GameManeger::TutorialButton() {
    switch (TutorialButtonCount) {
    case 1:
        Show(TutorialPage1, false);
        Show(TutorialPage2, true);
        TutorialButtonCount = 2;
        break;
    case 2:
        Show(TutorialPage2, false);
        Show(TutorialPage3, true);
        TutorialButtonCount = 3;
        break;
    case 3:
        Show(TutorialPage3, false);
        Show(TutorialPage4, true);
        TutorialButtonCount = 4;
        break;
    case 4:
        Show(TutorialPage4, false);
        Show(TutorialObjects, false);
        TutorialTime = 1;
        Save();
        break;
    default:
        break;
    }
}

// Refills the gauges and marks the run as assisted; without a player it does neither.
void GameManeger::Cheat() {
    if (auto* p = Player.get()) {
        p->life = p->Maxlife;
        p->SP = 3500;
        p->Fever = 800;
        Assisted = true;
    }
}

void GameManeger::Reflect(sky::TypeBuilder<GameManeger>& t) {
    SKY_FIELDS(t,
        GameOverText, PlayerCharacter, AntiFall, QuitMenu, RestartMenu, PauseButton, HardModeObjects,
        TutorialObjects, TutorialPage1, TutorialPage2, TutorialPage3, TutorialPage4, EasyMode, NormalMode,
        HardMode, HiddenMode, HardModeTime, Level1, Level2, Level3, TutorialCheck, TutorialButtonCount,
        TutorialTime, Player, Count, PauseSystem, SceneChanger, ScoreManager, AchievementCounter,
        AchievementSystem2, GameTime, ScoreUI, GameOverScore, GameClearScore, Score, SuperEggCount,
        SuperEggCountText, SuperEggCountText2, CanScoreTime, ScoreTime, ScorePerTime, PlayerDead, FlyingMode,
        Assisted, AssistSpeedLabel);
    SKY_OPS(t,
        Load, Save, restartmenu, restartno, quitgame, QuitNo, restartgame1, restartgame2, restartgame3,
        restartgame4, QuitYes, TutorialButton, Cheat);
}

}  // namespace game

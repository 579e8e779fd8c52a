/*
 * Scrolls a finish trigger towards the player and, once touched, plays the stage-clear sequence.
 * The trigger only sets flags and clears the Fever values; Update does the rest through chained
 * timers, each starting when the one before reaches its mark. A separate one-second timer stops
 * the background spawner and sets the pause flag.
 */
#include "menus/game_clear_system.h"

#include "run/countdown.h"

#include <algorithm>
#include <climits>
#include <string>

#include "menus/scene_flow_util.h"
#include "platform/physics.h"
#include "platform/time.h"
#include "player/player.h"
#include "run/game_maneger.h"
#include "run/object_names.h"
#include "run/pause_system.h"
#include "run/play_rules.h"
#include "scenery/bg_spawner.h"

namespace game {

void GameClearSystem::Reflect(sky::TypeBuilder<GameClearSystem>& t) {
    SKY_FIELDS(t,
        Player, GameManeger, BGSpawner, PauseSystem, ClearScore, ScoreCount, ScoreCounter, ResultMenu,
        ResultMenu2, GameClearText, GameClearBG1, GameClearBG2, CanScoreCount, TextAppearTime, ClearDelay,
        SceneChangeTime, SceneChangeTime2, AlphaLevel1, AlphaLevel2, GameClear, ResultSwapTimeAble,
        ResultSwapTime, movingspeed, NormalSpeed, FeverSpeed);
}

void GameClearSystem::Start() {
    GameClear = false;
    ResultSwapTimeAble = false;
    // Must be above zero before the first Update: the test on it there does not look at
    // ResultSwapTimeAble, so zero would pause the stage at once.
    ResultSwapTime = 1;
    CanScoreCount = true;
    NormalSpeed = 5;
    FeverSpeed = 14;
    // The background spawner lives in the scenery's own file; a play scene that leaves it
    // unnamed here still gets the scene's one.
    if (!BGSpawner)
        if (auto* o = sky::Objects::FindWithComponent("BGSpawner").get()) BGSpawner = o->GetRef<game::BGSpawner>();
    play_rules::TakeFrom(count_, names::kCountdownSystem);
}

void GameClearSystem::OnTriggerEnter2D(sky::GameObject& other) {
    if (!other.CompareTag("Player")) return;
    if (auto* gm = GameManeger.get()) gm->ScorePerTime = 0;
    GameClear = true;
    ResultSwapTimeAble = true;
    if (auto* p = Player.get()) {
        p->Fever = 0;
        p->FeverRegen = 0;
    }
}

void GameClearSystem::Update() {
    const float dt = sky::Time::deltaTime();
    // The stage end waits while the tutorial and the start count hold the run; otherwise a
    // player reading the tutorial would find the stage over before flying a metre.
    auto* count = count_.get();
    // A missing countdown counts as finished, so the trigger still moves.
    if (!count || count->ReadyTime <= 0) gameObject().TranslateWorld({-movingspeed * dt, 0, 0});
    // Written before the count advances, so the label shows last frame's value, already cut back
    // to the score.
    if (auto* label = ClearScore.get()) label->text = std::to_string(ScoreCount);

    auto* player = Player.get();
    if (GameClear) {
        if (player)
            if (auto* body = player->rb.get()) {
                // Repeated every frame so that values written elsewhere do not last. The
                // assignment below replaces the whole constraint set, leaving height as the only
                // frozen part.
                body->gravityScale = 0;
                body->constraints = sky::FreezePositionY;
            }
        ClearDelay += dt;
        // With timers starting at zero, the text shows about 4 s after the touch (2.5 + 1.5) and
        // ResultMenu2 about 5 s after it (2.5 + 2 + 0.5).
        if (ClearDelay >= 2.5f) {
            menus::Show(ResultMenu);
            SceneChangeTime += dt;
            TextAppearTime += dt;
            AlphaLevel1 += 0.01f;  // per frame
            if (TextAppearTime >= 1.5f) {
                menus::Show(GameClearText);
                TextAppearTime = 1.5f;
            }
        }
        if (SceneChangeTime >= 2) {
            // Held at its mark, so the branch keeps running on later frames.
            SceneChangeTime = 2;
            SceneChangeTime2 += dt;
            AlphaLevel2 += dt;
            if (SceneChangeTime2 >= 0.5f) {
                SceneChangeTime2 = 0.5f;
                menus::Show(ResultMenu2);
                // Runs every frame: once the score is reached each step is cut straight back to it.
                ScoreCount = static_cast<int>(std::min<long long>(INT_MAX, static_cast<long long>(ScoreCount) + kCountStep));
                ScoreCounter = kCountStep;
                // With a step of 7 and a score of 20, the count goes 7, 14, 21 and is cut to 20;
                // the next frame makes 27 and cuts it again. Without a GameManeger there is no
                // target, and it climbs to INT_MAX.
                if (auto* gm = GameManeger.get(); gm && ScoreCount >= gm->Score) {
                    CanScoreCount = false;
                    ScoreCounter = 0;
                    ScoreCount = gm->Score;
                }
            }
        }
    }

    // Used by the move at the top of the next frame; without a player the last speed stays.
    if (player) movingspeed = player->FeverAble ? FeverSpeed : NormalSpeed;

    if (ResultSwapTimeAble) ResultSwapTime -= dt;
    // True about 1 s after the touch, so ResultMenu is already up before the 2.5 s delay ends. The
    // timer is not reset, so the pause flag is set again every frame.
    if (ResultSwapTime <= 0) {
        if (auto* bg = BGSpawner.get()) bg->BGSpawnAble = false;
        if (auto* ps = PauseSystem.get()) ps->Paused = true;
        menus::Show(ResultMenu);
    }

    if (auto* bg = GameClearBG1.get()) bg->color = {1, 1, 1, AlphaLevel1};
    if (auto* bg = GameClearBG2.get()) bg->color = {1, 1, 1, AlphaLevel2};
}

}  // namespace game

/*
 * Plays the sequence that follows a lost run, driven by frame time once GameManeger reports
 * PlayerDead. Start takes the opening alphas and arms the count, then Update moves the timers,
 * shows each screen as its time comes and steps ScoreCount up to the run's score. Until death the
 * timers stand still, and only the labels and background colours are written.
 */
#include "menus/game_over_screen.h"

#include <algorithm>
#include <climits>
#include <string>

#include "menus/scene_flow_util.h"
#include "pickups/score_manager.h"
#include "platform/time.h"
#include "run/game_maneger.h"

namespace game {

void GameOverScreen::Reflect(sky::TypeBuilder<GameOverScreen>& t) {
    SKY_FIELDS(t,
        GameOverSC1, GameOverSC2, GameOverText, GameOverBG1, GameOverBG2, ClearScore, HiScore, ScoreCount,
        ScoreCounter, CanScoreCount, GameOverDelay, SceneChangeTime, SceneChangeTime2, TextAppearTime, GameOver,
        AlphaLevel1, AlphaLevel2, GameManeger, ScoreManager);
}

void GameOverScreen::Start() {
    // The best-score holder survives from an earlier scene; the copy this scene names has
    // already removed itself when the run was reached from the menu.
    if (!ScoreManager) ScoreManager = game::ScoreManager::Instance;
    CanScoreCount = true;
    // Update writes both alphas back each frame, so they start from the images' own values;
    // otherwise the backgrounds would jump to the field defaults.
    if (auto* bg = GameOverBG1.get()) AlphaLevel1 = bg->color.a;
    if (auto* bg = GameOverBG2.get()) AlphaLevel2 = bg->color.a;
}

void GameOverScreen::Update() {
    const float dt = sky::Time::deltaTime();
    if (auto* label = ClearScore.get()) label->text = std::to_string(ScoreCount);
    if (auto* label = HiScore.get())
        if (auto* sm = ScoreManager.get()) label->text = std::to_string(sm->HiScore);

    auto* gm = GameManeger.get();
    if (gm && gm->PlayerDead) {
        GameOverDelay += dt;
        // Delays chain: the first screen comes 1.5 s after death, its text 1.5 s later, and the
        // second screen after 4 s plus 0.5 s more, about 6 s in all.
        if (GameOverDelay >= 1.5f) {
            menus::Show(GameOverSC1);
            TextAppearTime += dt;
            SceneChangeTime += dt;
            AlphaLevel1 += 0.01f;  // per frame
            if (TextAppearTime >= 1.5f) {
                menus::Show(GameOverText);
                TextAppearTime = 1.5f;
            }
        }
        if (SceneChangeTime >= 4) {
            // Holding the timer at its threshold keeps this branch true on later frames without
            // letting the value grow.
            SceneChangeTime = 4;
            menus::Show(GameOverText);
            SceneChangeTime2 += dt;
            AlphaLevel2 += dt;
            if (SceneChangeTime2 >= 0.5f) {
                SceneChangeTime2 = 0.5f;
                menus::Show(GameOverSC2);
                if (CanScoreCount) {
                    // Widened so that a score near the top of the int range cannot wrap the count.
                    ScoreCount = static_cast<int>(std::min<long long>(INT_MAX, static_cast<long long>(ScoreCount) + kCountStep));
                    ScoreCounter = kCountStep;
                    // The last step overshoots and is cut back: a score of 12000 counts 5000,
                    // 10000, then 12000, and the cleared flag ends it.
                    if (ScoreCount >= gm->Score) {
                        CanScoreCount = false;
                        ScoreCounter = 0;
                        ScoreCount = gm->Score;
                    }
                }
            }
        }
    }

    if (auto* bg = GameOverBG1.get()) bg->color = {1, 1, 1, AlphaLevel1};
    if (auto* bg = GameOverBG2.get()) bg->color = {1, 1, 1, AlphaLevel2};
}

}  // namespace game

/*
 * Looks up the run and the score manager by object name once at the start, then copies the run's
 * score into its own two fields and the manager on each update.
 */
#include "pickups/score_counter.h"

#include "run/game_maneger.h"
#include "run/object_names.h"
#include "run/play_rules.h"

namespace game {

void ScoreCounter::Reflect(sky::TypeBuilder<ScoreCounter>& t) {
    SKY_FIELDS(t, GameManeger, ScoreManager, Score, Score2);
}

void ScoreCounter::Start() {
    GameManeger = play_rules::FindOn<game::GameManeger>(names::kGameManager);
    ScoreManager = play_rules::FindOn<game::ScoreManager>(names::kScoreManager);
}

void ScoreCounter::Update() {
    auto* run = GameManeger.get();
    // Without a run, both fields and the manager's score stay as they were.
    if (!run) return;
    Score = run->Score;
    Score2 = run->Score;
    if (auto* best = ScoreManager.get()) best->Score = run->Score;
}

}  // namespace game

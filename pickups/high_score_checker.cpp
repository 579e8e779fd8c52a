/*
 * Copies the referenced holder's current score into its own field on every update, in that
 * direction only.
 */
#include "pickups/high_score_checker.h"

#include "run/game_maneger.h"

namespace game {

void HighScoreChecker::Reflect(sky::TypeBuilder<HighScoreChecker>& t) {
    t.field("HighScore", &HighScoreChecker::HighScore)
     .field("GameManeger", &HighScoreChecker::GameManeger)
     .field("CurrectScore", &HighScoreChecker::CurrectScore)
     .field("HiScore", &HighScoreChecker::HiScore);
}

void HighScoreChecker::Update() {
    // Without a holder, the last copied value stays.
    if (auto* best = HighScore.get()) CurrectScore = best->CurrectScore;
}

}  // namespace game

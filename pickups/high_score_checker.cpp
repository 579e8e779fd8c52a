/*
 * Copies the holder's current score on each update; with no holder, the last copied value stays.
 */
#include "pickups/high_score_checker.h"

#include "run/game_maneger.h"

namespace game {

void HighScoreChecker::Reflect(sky::TypeBuilder<HighScoreChecker>& t) {
    SKY_FIELDS(t, HighScore, GameManeger, CurrectScore, HiScore);
}

void HighScoreChecker::Update() {
    if (auto* best = HighScore.get()) CurrectScore = best->CurrectScore;
}

}  // namespace game

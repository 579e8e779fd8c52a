/*
 * Loads the stored best on waking, raises it in memory during updates, and writes it back only
 * through SaveScore.
 */
#include "pickups/high_score.h"

#include "platform/settings.h"

namespace game {

void HighScore::Awake() {
    LoadScore();
    Instance.Claim(*this);
}

void HighScore::Update() {
    if (CurrectScore > HiScore) HiScore = CurrectScore;
}

void HighScore::LoadScore() { HiScore = sky::Settings::GetInt(kHiScoreKey, HiScore); }

void HighScore::SaveScore() { sky::Settings::RaiseInt(kHiScoreKey, HiScore); }

}  // namespace game

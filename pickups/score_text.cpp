/*
 * Copies the run's score into a text label every frame while the run's CanScoreTime is set.
 */
#include "pickups/score_text.h"

#include <string>

#include "run/game_maneger.h"
#include "run/object_names.h"
#include "run/play_rules.h"

namespace game {

void ScoreText::Reflect(sky::TypeBuilder<ScoreText>& t) {
    SKY_FIELDS(t, GameManeger, GameScore);
}

void ScoreText::Start() { GameManeger = play_rules::FindOn<game::GameManeger>(names::kGameManager); }

void ScoreText::Update() {
    auto* run = GameManeger.get();
    auto* label = GameScore.get();
    // When counting stops the label is left alone, so the last score stays readable.
    if (!run || !label || !run->CanScoreTime) return;
    label->text = " score " + std::to_string(run->Score);
}

}  // namespace game

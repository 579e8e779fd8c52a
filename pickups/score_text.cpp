#include "pickups/score_text.h"

#include <string>

#include "pickups/lookup.h"
#include "run/game_maneger.h"

namespace game {

void ScoreText::Reflect(sky::TypeBuilder<ScoreText>& t) {
    t.field("GameManeger", &ScoreText::GameManeger).field("GameScore", &ScoreText::GameScore);
}

void ScoreText::Start() { GameManeger = FindComponentOn<game::GameManeger>("Game Manager"); }

void ScoreText::Update() {
    auto* run = GameManeger.get();
    auto* label = GameScore.get();
    if (!run || !label || !run->CanScoreTime) return;
    label->text = " score " + std::to_string(run->Score);
}

}  // namespace game

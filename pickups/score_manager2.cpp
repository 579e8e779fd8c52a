#include "pickups/score_manager2.h"

#include <string>

#include "pickups/lookup.h"

namespace game {

void ScoreManager2::Start() { ScoreManager = FindComponentOn<game::ScoreManager>("Score Manager"); }

void ScoreManager2::Update() {
    auto* best = ScoreManager.get();
    auto* label = HighScoreText.get();
    if (best && label) label->text = std::to_string(best->HiScore);
}

}  // namespace game

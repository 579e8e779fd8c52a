/*
 * Looks the ScoreManager up once at the start and rewrites the label from its HiScore every frame,
 * so a new best needs no notification.
 */
#include "pickups/score_manager2.h"

#include <string>

#include "run/object_names.h"
#include "run/play_rules.h"

namespace game {

void ScoreManager2::Start() { ScoreManager = play_rules::FindOn<game::ScoreManager>(names::kScoreManager); }

void ScoreManager2::Update() {
    auto* best = ScoreManager.get();
    auto* label = HighScoreText.get();
    if (best && label) label->text = std::to_string(best->HiScore);
}

}  // namespace game

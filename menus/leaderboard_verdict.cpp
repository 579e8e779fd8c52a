/*
 * Rewrites the label every frame, so it follows the run's state as it changes.
 */
#include "menus/leaderboard_verdict.h"

#include "menus/leaderboard_text.h"
#include "platform/games_service.h"

namespace game {

void RunVerdict::Update() {
    if (auto* label = Label.get()) label->text = board_text::Verdict(sky::GamesService::Get().LastRun());
}

}  // namespace game

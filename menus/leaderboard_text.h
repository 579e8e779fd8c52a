// What the leaderboard screen and the result screens say of the boards and of the run just
// played, in the game's words. Kept apart from the components so the wording is one table.
#pragma once
#include <string>

#include "platform/games_service.h"

namespace game::board_text {

// 1234567 as "1,234,567".
std::string Thousands(long long n);

struct Lines {
    std::string you;     // the player's own place
    std::string status;  // over the list: loading, unreachable, empty
    std::string note;    // under the list: what this board is
};
Lines Describe(const sky::BoardView& view, const std::string& mode, bool online);

// The line under a run's score on the result screens ("#12 today", "not verified: ...");
// empty when there is nothing to say (no online service).
std::string Verdict(const sky::RunResult& run);

// The local y of row `index` in a list window `visibleRows` rows tall, first row at the top.
inline float RowY(std::size_t index, float rowHeight, float visibleRows) {
    return visibleRows * rowHeight / 2 - rowHeight / 2 - static_cast<float>(index) * rowHeight;
}

}  // namespace game::board_text

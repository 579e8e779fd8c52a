#include "pickups/score_manager.h"

#include "platform/games_service.h"
#include "platform/settings.h"

namespace game {

void ScoreManager::Awake() {
    Load();
    Instance.Claim(*this);
}

void ScoreManager::Start() { Load(); }

void ScoreManager::Update() {
    if (Score > HiScore) {
        HiScore = Score;
        Save();
    }
}

void ScoreManager::Load() { HiScore = sky::Settings::GetInt(kHighScoreKey, HiScore); }

// A best score never goes down in the store, whoever else wrote it in the meantime.
void ScoreManager::Save() {
    sky::Settings::RaiseInt(kHighScoreKey, HiScore);
    // The games service's board keeps the best too (an online service takes only the scores it
    // replays itself; this is the player's own record beside them).
    sky::GamesService& games = sky::GamesService::Get();
    games.ReportScore(games.LeaderboardId(), HiScore);
}

}  // namespace game

// The games-service client: sign-in, achievement progress, and the service's own screens.
// On a desktop there is no phone service; a local client keeps reports in the settings database
// and draws its screens as overlays of the game.
#pragma once
#include <functional>
#include <string>
#include <vector>

namespace sky {

// An achievement as the service shows it (names and descriptions are the service's own
// configuration, as on the phone service's console).
struct AchievementInfo {
    std::string id, name, description;
};

struct AchievementReport {
    std::string id;
    double progress = 0;  // best reported, 0..100
    long long firstReport = 0, lastReport = 0;  // unix seconds
};

class GamesService {
public:
    virtual ~GamesService() = default;
    // Configure and activate the client (idempotent).
    virtual void Activate() = 0;
    virtual bool IsAuthenticated() const = 0;
    // Starts sign-in; `done(success)` is called on a later frame.
    virtual void Authenticate(std::function<void(bool)> done) = 0;
    virtual void SignOut() = 0;
    // Reports progress (0..100) of an achievement; `done(success)` may be empty.
    virtual void ReportProgress(const std::string& id, double progress,
                                std::function<void(bool)> done) = 0;
    virtual void ReportScore(const std::string& board, long long score) = 0;
    virtual void ShowAchievementsUI() = 0;
    virtual void ShowLeaderboardUI() = 0;
    // The identity token of the signed-in user (empty when signed out). Never log it.
    virtual std::string GetIdToken() const = 0;

    // The achievement identifiers of the build configuration, in order (index 0 is #1).
    virtual const std::vector<std::string>& AchievementIds() const = 0;
    // The same achievements with their names and descriptions (empty where none is set).
    virtual const std::vector<AchievementInfo>& Achievements() const = 0;
    virtual std::vector<AchievementReport> Reports() const = 0;
    // Which overlay is up: "", "achievements" or "leaderboard"; backends draw it.
    virtual std::string overlay() const = 0;
    virtual void CloseOverlay() = 0;
    // Runs pending callbacks; called by the runtime once per frame.
    virtual void Tick() = 0;

    static GamesService& Get();
};

}  // namespace sky

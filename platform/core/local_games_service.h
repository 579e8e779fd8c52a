// The desktop stand-in for the phone games service. Sign-in always answers on a later frame,
// as the real service does over the network; reported progress and best scores live in two
// tables of the settings database, and the service's own screens become game overlays.
#pragma once
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/games_service.h"

namespace sky {

class SettingsStore;

class LocalGamesService : public GamesService {
public:
    // `failSignIn` makes every sign-in answer false (for trying the signed-out paths).
    // `configFile` is config/games_service.json: the service identity and the achievements
    // (identifiers, or {"id", "name", "description"} objects).
    LocalGamesService(SettingsStore& store, bool failSignIn, const std::filesystem::path& configFile);
    ~LocalGamesService() override;

    void Activate() override { activated_ = true; }
    bool IsAuthenticated() const override { return authenticated_; }
    void Authenticate(std::function<void(bool)> done) override;
    void SignOut() override;
    void ReportProgress(const std::string& id, double progress, std::function<void(bool)> done) override;
    void ReportScore(const std::string& board, long long score) override;
    void ShowAchievementsUI() override { overlay_ = "achievements"; }
    void ShowLeaderboardUI() override { overlay_ = "leaderboard"; }
    std::string GetIdToken() const override { return authenticated_ ? token_ : std::string(); }

    const std::vector<std::string>& AchievementIds() const override { return achievementIds_; }
    const std::vector<AchievementInfo>& Achievements() const override { return achievements_; }
    std::vector<AchievementReport> Reports() const override;
    std::string overlay() const override { return overlay_; }
    void CloseOverlay() override { overlay_.clear(); }
    void Tick() override;

    const std::string& LeaderboardId() const override { return leaderboardId_; }
    // The device's own best on the configured board, as the only entry of "main".
    BoardView Board(const std::string& mode) const override;

    // Switches whether later sign-in requests fail (the --games-service setting, changed while
    // running, to try a failure after a success). Requests already made keep their answer.
    void setSignInFails(bool fails) { failSignIn_ = fails; }
    bool signInFails() const { return failSignIn_; }

    bool activated() const { return activated_; }
    const std::string& appId() const { return appId_; }
    const std::string& leaderboardId() const { return leaderboardId_; }
    // Best score per leaderboard.
    const std::map<std::string, long long>& scores() const { return scores_; }

protected:
    // For a client that signs in elsewhere (the online service): reports are then accepted
    // and kept here as they are for a local sign-in.
    void SetSignedIn(bool signedIn);
    void WarnStoreOnce(const std::string& why);
    static void Warn(const std::string& line);
    SettingsStore& store() const { return store_; }

private:
    struct Pending {
        long requestedFrame;
        bool success;
        bool signIn;  // a sign-in answer: sets the signed-in state before calling back
        std::function<void(bool)> done;
    };
    void LoadConfig(const std::filesystem::path& file);
    void MakeTables();
    void LoadStored();
    long Now() const;  // frame counter used to put answers on a later frame
    void Queue(bool success, bool signIn, std::function<void(bool)> done);
    void Store(const AchievementReport& r);
    void StoreScore(const std::string& board, long long score);

    SettingsStore& store_;
    bool failSignIn_;
    bool activated_ = false;
    bool authenticated_ = false;
    bool warnedStore_ = false;
    std::string token_;
    std::string overlay_;
    std::string appId_;
    std::string leaderboardId_;
    std::vector<std::string> achievementIds_;
    std::vector<AchievementInfo> achievements_;
    std::map<std::string, AchievementReport> reports_;
    std::map<std::string, long long> lastStored_;  // last_report as written, per achievement
    std::map<std::string, long long> scores_;
    std::vector<Pending> pending_;
    long ticks_ = 0;
};

}  // namespace sky

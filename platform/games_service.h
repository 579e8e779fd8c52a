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

// The boards: "main" (the play scene, all time), "ufo" (the UFO stage, all time) and "daily"
// (today's seed, the same for everyone).
struct BoardEntry {
    int rank = 0;
    std::string name;
    long long score = 0;
    std::string run;        // the run that made it; empty for a score kept on this device
    bool verified = false;  // the service replayed the run and computed this score itself
    bool mine = false;
};

struct BoardView {
    enum class State { Local, Loading, Ready, Unreachable };
    State state = State::Local;  // Local: no service, the device's own best only
    std::vector<BoardEntry> entries;  // best first
    int myRank = 0;                   // 0: not on the board
    long long myScore = 0;
    std::string note;                 // why the board is not Ready, in the player's words
};

// What became of the run just played, for the result screens.
struct RunResult {
    enum class State {
        None,      // no run ended in this session, or there is no service
        Unsent,    // it goes on no board (`reason` says why)
        Waiting,   // kept on this device until the service answers
        Checking,  // the service has it and is replaying it
        Verified,  // `score` is the service's, `rank` the player's place on the board
        Rejected,  // `reason` is the service's
    };
    State state = State::None;
    std::string mode;
    long long score = 0;
    int rank = 0;
    std::string reason;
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

    // The board the best score goes to (configuration of the build).
    virtual const std::string& LeaderboardId() const = 0;
    // Whether the game plays against an online service (boards of everyone, verified runs).
    virtual bool Online() const { return false; }
    // Asks for a fresh copy of a board; Board() shows it once it is in (at once when local).
    virtual void RefreshBoard(const std::string& mode) {}
    virtual BoardView Board(const std::string& mode) const = 0;
    // Whether the next runs of the play scene are today's run, on the day's seed ("daily"), or
    // the usual one ("main").
    virtual void ChooseNextRun(const std::string& mode) {}
    virtual std::string NextRunMode() const { return "main"; }
    virtual RunResult LastRun() const { return {}; }
    // The name shown on the boards; SetPlayerName answers why a name is refused ("" when taken).
    virtual std::string PlayerName() const { return {}; }
    virtual std::string SetPlayerName(const std::string& name) { return "there is no service to name you on"; }
    // Why the service did not take the name last asked for ("" when it did, or none was asked).
    virtual std::string PlayerNameNote() const { return {}; }

    static GamesService& Get();
};

}  // namespace sky

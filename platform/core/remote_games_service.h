// The games service against the game's own online service (JSON over HTTP under /v1): an
// account made on the first contact without asking anything, achievement progress, the boards,
// and the runs the service issues, replays and ranks. Everything the local client keeps (the
// reports, the best score, the service's screens) it keeps too, so the game looks the same with
// the network gone; what the service has not yet acknowledged waits in the settings database
// and goes when the service answers again.
#pragma once
#include <chrono>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/core/local_games_service.h"
#include "platform/http.h"

namespace sky {

struct EngineConfig;

// A run as the service issued it: it is played on this seed and submitted under this id.
struct IssuedRun {
    std::string run;
    uint64_t seed = 0;
    std::string mode;  // "main", "ufo" or "daily"
};

struct RemoteTiming {
    int requestTimeoutMs = 10000;
    int retryMinMs = 1000;    // the first wait after the service could not be reached
    int retryMaxMs = 60000;   // the wait doubles up to this
    int statusPollMs = 1000;  // how often a run being replayed is asked after
};

class RemoteGamesService : public LocalGamesService {
public:
    // `url` is the service's base address (http://host:port, no /v1).
    RemoteGamesService(SettingsStore& store, bool failSignIn, const std::filesystem::path& configFile,
                       std::string url, std::unique_ptr<Http> http, RemoteTiming timing = {});
    // Gives requests in flight a few seconds to finish (a run just submitted still goes out).
    ~RemoteGamesService() override;

    bool IsAuthenticated() const override { return signedIn_; }
    void Authenticate(std::function<void(bool)> done) override;
    void SignOut() override;
    void ReportProgress(const std::string& id, double progress, std::function<void(bool)> done) override;
    // The player id, which the service shows; the account's secret never leaves this class.
    std::string GetIdToken() const override { return signedIn_ ? account_.player : std::string(); }
    void Tick() override;

    bool Online() const override { return true; }
    void RefreshBoard(const std::string& mode) override;
    BoardView Board(const std::string& mode) const override;
    // The mode of the next run of the play scene ("main" or "daily"); it holds until changed.
    void ChooseNextRun(const std::string& mode) override;
    std::string NextRunMode() const override { return nextMode_; }
    RunResult LastRun() const override { return last_; }
    std::string PlayerName() const override { return account_.name; }
    // Checked here first; with an account, the service renames it on a later frame (the name
    // shown changes once it has), and otherwise it is the name the account is made with.
    std::string SetPlayerName(const std::string& name) override;
    std::string PlayerNameNote() const override { return nameNote_; }

    // A run of `mode` begins: the ticket the service issued for it ahead of time, if one is
    // here (none when signed out or when the service could not be reached). The next ticket of
    // that mode is asked for at once.
    std::optional<IssuedRun> TakeTicket(const std::string& mode);
    bool HasTicket(const std::string& mode) const { return tickets_.count(mode) > 0; }
    // Waits up to `ms` for a sign-in under way and the ticket of `mode`: for the headless runner,
    // whose frames go faster than the network, never for a player. True when a ticket is here.
    bool AwaitTicket(const std::string& mode, int ms);
    // A run began: the result screens forget the one before.
    void RunStarted();
    // A run ended that cannot go to the board, for `reason`.
    void RunNotSent(const std::string& reason, long long localScore);
    // The run ended. Its recording is kept in the settings database until the service has
    // taken it; an assisted run, or one that had no ticket, goes on no board and says why.
    void RunEnded(const std::optional<IssuedRun>& ticket, const std::string& recording, long long localScore,
                  bool assisted);

    const std::string& url() const { return url_; }
    // Runs kept on this device that the service has not taken yet.
    int waitingRuns() const;

private:
    struct Account {
        std::string player, token, name;
    };
    struct StoredRun {
        std::string run, mode, state, reason;  // state: queued, sent, verified, rejected
        long long localScore = 0, score = 0;
        int rank = 0;
    };
    using Clock = std::chrono::steady_clock;

    void CreateTables();
    void LoadAccount();
    void SaveAccount();
    void FinishSignIn(bool ok);
    void StartSignIn();
    void CreateAccount();
    void VerifyAccount();
    void QueueUnacknowledged();
    void SendAchievement();
    void FetchTicket(const std::string& mode);
    void SendNextRun();
    void AskStatus(const std::string& run);
    void AskRank(StoredRun run, long long score);
    void UpdateRun(const StoredRun& r);
    std::optional<StoredRun> LoadRun(const std::string& run) const;
    std::vector<StoredRun> RunsIn(const char* state) const;
    void ShowRun(const std::string& run);
    std::string Recording(const std::string& run) const;

    // A request to the service; `auth` adds the account's bearer token.
    void Request(const std::string& method, const std::string& path, std::string body, bool auth,
                 std::function<void(const HttpResponse&)> done, const char* contentType = "application/json");
    // The service could not be reached (or was overloaded): hold off before the next try.
    void Unreachable(const HttpResponse& r);
    void Reached();
    bool Due() const { return Clock::now() >= retryAt_; }

    std::string url_;
    std::unique_ptr<Http> http_;
    RemoteTiming timing_;
    Account account_;
    bool signedIn_ = false;
    bool signInBusy_ = false;
    bool signInWanted_ = false;  // a sign-in was asked for and not yet answered
    std::vector<std::function<void(bool)>> signInCallbacks_;

    std::map<std::string, double> acknowledged_;  // achievement progress the service has taken
    std::map<std::string, double> toReport_;      // progress waiting to go
    bool achievementBusy_ = false;

    std::map<std::string, IssuedRun> tickets_;
    std::set<std::string> ticketBusy_;
    std::string nextMode_ = "main";

    // Runs the settings database refused to keep: they still go, but only in this session.
    struct HeldRun {
        std::string mode, recording;
        long long localScore = 0;
    };
    std::map<std::string, HeldRun> pendingInMemory_;
    // The runs not yet answered for, as last read; read again when runsVersion_ moves.
    long runsVersion_ = 0;
    mutable long cachedVersion_ = -1;
    mutable std::vector<StoredRun> cachedRuns_;
    bool runBusy_ = false;
    std::set<std::string> statusBusy_;
    Clock::time_point nextStatusAt_{};

    struct BoardState {
        BoardView view;
        bool busy = false;
    };
    std::map<std::string, BoardState> boards_;

    RunResult last_;
    std::string lastRun_;  // the id of the run that ended last in this session

    Clock::time_point retryAt_{};
    int backoffMs_ = 0;
    std::string lastProblem_;  // why the service could not be reached, as last seen
    std::string nameNote_;     // why the last name asked for was not taken
};

// The service address of a session: `--service` when given ("off" for none from now on, "none"
// for none in this session only), otherwise the one stored by an earlier `--service`. Stored in the settings database, beside the reports.
std::string ServiceUrlFor(SettingsStore& store, const std::string& given);
// "" when `url` may name the service (http:// or https://, a host, nothing odd); otherwise why not.
std::string CheckServiceUrl(const std::string& url);
// The games service a session talks to: the online one when an address is set, the local one
// otherwise.
std::unique_ptr<GamesService> MakeGamesService(SettingsStore& store, const EngineConfig& config);

}  // namespace sky

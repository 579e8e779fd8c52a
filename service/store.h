// The service's state of record, in PostgreSQL: players (a hash of each token, never the
// token), issued runs and their recordings, the work queue of runs to verify (a run waiting
// is a row that a worker leases with FOR UPDATE SKIP LOCKED), the boards (each player's best
// per board, with counts by score that answer a rank without counting the rows above it),
// the day's seed and achievement progress. Every statement that takes a value is prepared.
//
// Any number of service processes share one database: nothing here is kept between calls but
// the connections. Calls may come from any thread; they throw pqxx's exceptions when the
// database does not answer.
#pragma once
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "service/verifier.h"

namespace sky::service {

struct Player {
    int64_t id = 0;
    std::string publicId;
    std::string name;
};

using IssuedRun = RunTicket;

struct RunState {
    std::string status;  // "issued", "pending", "verified", "rejected"
    std::string mode;
    std::string day;     // the day it was issued on (UTC): a daily run's board
    std::optional<int> score;
    std::string reason;
    bool assisted = false;
    std::string board;    // the board it went on, "" for none
    std::optional<int64_t> rank;  // its score's rank among the other players' bests there
};

struct BoardEntry {
    int64_t rank = 0;
    std::string name;
    int score = 0;
    std::string run;
};

// A run to verify, leased to one worker until `leaseSeconds` pass.
struct Job {
    std::string run;
    uint64_t seed = 0;
    std::string mode;
    std::string recording;
    int attempt = 0;
};


enum class Submitted { Queued, NoSuchRun, NotYours, AlreadySubmitted };

// The board a run goes on: "main", "ufo" or "daily:<day>".
std::string BoardOf(const std::string& mode, const std::string& day);

class Store {
public:
    // Connects (up to `connections` at once) and brings the schema up to date.
    static std::unique_ptr<Store> Open(const std::string& url, int connections, std::string& error);
    ~Store();
    Store(const Store&) = delete;
    Store& operator=(const Store&) = delete;

    bool Healthy();

    std::optional<Player> CreatePlayer(const std::string& publicId, const std::string& tokenHash, const std::string& name);
    std::optional<Player> PlayerByTokenHash(const std::string& tokenHash);
    void Rename(int64_t player, const std::string& name);

    // A new run of `mode` for `player`, with `seed` (a daily run takes the day's seed, made
    // from `seed` by the first run of the day).
    IssuedRun IssueRun(int64_t player, const std::string& runId, const std::string& mode, uint64_t seed);
    // Queues the recording for verification (and wakes the workers of every process).
    Submitted Submit(int64_t player, const std::string& run, const std::string& recording);
    // Refuses a submission that never reaches the queue (over the size limit).
    Submitted Refuse(int64_t player, const std::string& run, const std::string& reason);
    std::optional<RunState> Run(const std::string& run);

    std::vector<BoardEntry> Top(const std::string& board, int limit);
    // The player's best on the board and its rank, or nothing when it has none there.
    std::optional<std::pair<int64_t, int>> Standing(const std::string& board, int64_t player);
    std::string Today();

    // The progress kept: the higher of what was kept and `progress`.
    double ReportAchievement(int64_t player, const std::string& id, double progress);
    std::vector<std::pair<std::string, double>> Achievements(int64_t player);

    // The oldest run waiting whose lease is free, leased now; nothing when there is none.
    std::optional<Job> TakeJob(int leaseSeconds, int maxAttempts);
    // Stores a verdict, if the lease is still this job's; false when another worker took it.
    bool Finish(const Job& job, const Verdict& outcome, const std::string& verifier);
    // Refuses the runs that stopped a verifier `maxAttempts` times (a run that kills its
    // verifier must not come back for ever). Returns how many.
    int RetireStuck(int maxAttempts);
    // Lets go of runs issued a month ago and never submitted. Returns how many.
    int ForgetUnusedRuns();
    // Waits up to `timeout` for a submission from any process; true when one was announced (or
    // the wait could not listen, so one may have gone unheard).
    bool WaitForWork(std::chrono::milliseconds timeout);

private:
    Store() = default;
    class Connection;
    class Lease;
    Lease Take();
    void Give(std::unique_ptr<Connection> c, bool broken);

    std::string url_;
    std::mutex m_;
    std::condition_variable cv_;
    std::vector<std::unique_ptr<Connection>> idle_;
    int made_ = 0, max_ = 1;
    std::unique_ptr<Connection> listener_;  // LISTENs for submissions
    std::mutex listenM_;
};

}  // namespace sky::service

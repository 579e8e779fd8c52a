/*
 * Keeps players, runs, leaderboards and achievements in PostgreSQL, with the runs table doubling
 * as the queue of verification jobs. Store::Open brings the schema up to date and opens a separate
 * listening connection; the calls that query the database then borrow a pooled connection through
 * Lease. A run goes from issued to pending in Submit, which also announces it, is leased by
 * TakeJob, and ends verified or rejected in Finish, which also updates the boards. Database errors
 * reach the caller as exceptions, except from Open, Healthy and WaitForWork.
 */
#include "service/store.h"

#include <pqxx/pqxx>

#include <thread>
#include <utility>

namespace sky::service {

namespace {

// Open creates the tables only in a database below version 1, so one already at 1 never sees an
// edit to kSchemaV1. A schema change needs a higher number here and an upgrade step of its own in
// Open.
constexpr int kSchemaVersion = 1;
// Held while the schema is brought up to date, so that processes starting together take turns.
constexpr int64_t kSchemaLock = 8470;
// Submit notifies on this channel and Wakeup listens on it, so both must go on using the same
// name.
constexpr const char* kChannel = "skyhen_runs";

// The schema, statement by statement (DDL takes no values, so it is not prepared).
const char* const kSchemaV1[] = {
    R"(CREATE TABLE players (
         id bigint GENERATED ALWAYS AS IDENTITY PRIMARY KEY,
         public_id text NOT NULL UNIQUE,
         token_hash bytea NOT NULL UNIQUE,
         name text NOT NULL,
         created_at timestamptz NOT NULL DEFAULT now()))",
    R"(CREATE TABLE daily_seeds (day date PRIMARY KEY, seed bigint NOT NULL))",
    R"(CREATE TABLE runs (
         id text PRIMARY KEY,
         player bigint NOT NULL REFERENCES players (id),
         mode text NOT NULL CHECK (mode IN ('main', 'ufo', 'daily')),
         seed bigint NOT NULL,
         day date NOT NULL,
         issued_at timestamptz NOT NULL DEFAULT now(),
         status text NOT NULL DEFAULT 'issued' CHECK (status IN ('issued', 'pending', 'verified', 'rejected')),
         recording bytea,
         submitted_at timestamptz,
         lease_until timestamptz,
         attempts int NOT NULL DEFAULT 0,
         score int,
         outcome text,
         assisted boolean,
         frames int,
         reason text,
         verified_by text,
         verified_at timestamptz))",
    // The work queue: the runs waiting, oldest first.
    R"(CREATE INDEX runs_queue ON runs (submitted_at) WHERE status = 'pending')",
    R"(CREATE INDEX runs_player ON runs (player))",
    // Each player's best on each board ("main", "ufo", "daily:<day>").
    R"(CREATE TABLE board_entries (
         board text NOT NULL,
         player bigint NOT NULL REFERENCES players (id),
         score int NOT NULL,
         run text NOT NULL REFERENCES runs (id),
         achieved_at timestamptz NOT NULL,
         PRIMARY KEY (board, player)))",
    R"(CREATE INDEX board_entries_top ON board_entries (board, score DESC, achieved_at, player))",
    // How many players hold each best score, and each band of 1024 points: a rank is the sum
    // over the bands above and the scores above within the band, a few hundred rows at most
    // however many players there are, instead of a count of every row above.
    R"(CREATE TABLE board_scores (board text, score int, n int NOT NULL, PRIMARY KEY (board, score)))",
    R"(CREATE TABLE board_bands (board text, band int, n int NOT NULL, PRIMARY KEY (board, band)))",
    R"(CREATE FUNCTION board_count(b text, s int, d int) RETURNS void LANGUAGE sql AS $$
         INSERT INTO board_scores VALUES (b, s, d) ON CONFLICT (board, score) DO UPDATE SET n = board_scores.n + d;
         INSERT INTO board_bands VALUES (b, s >> 10, d) ON CONFLICT (board, band) DO UPDATE SET n = board_bands.n + d;
       $$)",
    R"(CREATE FUNCTION board_entries_count() RETURNS trigger LANGUAGE plpgsql AS $$
       BEGIN
         IF TG_OP IN ('UPDATE', 'DELETE') THEN PERFORM board_count(OLD.board, OLD.score, -1); END IF;
         IF TG_OP IN ('UPDATE', 'INSERT') THEN PERFORM board_count(NEW.board, NEW.score, 1); END IF;
         RETURN NULL;
       END $$)",
    R"(CREATE TRIGGER board_entries_count AFTER INSERT OR UPDATE OF score OR DELETE ON board_entries
         FOR EACH ROW EXECUTE FUNCTION board_entries_count())",
    R"(CREATE TABLE achievements (
         player bigint NOT NULL REFERENCES players (id),
         id text NOT NULL,
         progress double precision NOT NULL,
         updated_at timestamptz NOT NULL DEFAULT now(),
         PRIMARY KEY (player, id)))",
};

// SQL by name, prepared on each pooled connection. The numbered parameters are matched by position
// to the arguments of exec_prepared, and the result columns are read by index, so a change to
// either must be made in the calling method too.
const std::pair<const char*, const char*> kStatements[] = {
    {"player_create", "INSERT INTO players (public_id, token_hash, name) VALUES ($1, $2, $3) RETURNING id"},
    {"player_by_token", "SELECT id, public_id, name FROM players WHERE token_hash = $1"},
    {"player_rename", "UPDATE players SET name = $2 WHERE id = $1"},
    {"today", "SELECT (now() AT TIME ZONE 'utc')::date::text"},
    {"daily_seed",
     R"(WITH d AS (SELECT (now() AT TIME ZONE 'utc')::date AS day),
        made AS (INSERT INTO daily_seeds (day, seed) SELECT day, $1 FROM d ON CONFLICT (day) DO NOTHING
                 RETURNING day, seed)
        SELECT day::text, seed FROM made
        UNION ALL SELECT s.day::text, s.seed FROM daily_seeds s, d WHERE s.day = d.day)"},
    {"run_issue",
     "INSERT INTO runs (id, player, mode, seed, day) VALUES ($1, $2, $3, $4, "
     "coalesce($5::date, (now() AT TIME ZONE 'utc')::date))"},
    {"run_submit",
     R"(UPDATE runs SET status = 'pending', recording = $3, submitted_at = now()
        WHERE id = $1 AND player = $2 AND status = 'issued' RETURNING id)"},
    {"run_refuse",
     R"(UPDATE runs SET status = 'rejected', reason = $3, submitted_at = now(), verified_at = now()
        WHERE id = $1 AND player = $2 AND status = 'issued' RETURNING id)"},
    {"run_owner", "SELECT player, status FROM runs WHERE id = $1"},
    {"run_state",
     "SELECT status, mode, day::text, score, coalesce(reason, ''), coalesce(assisted, false), player FROM runs WHERE id = $1"},
    {"notify", "SELECT pg_notify($1, '')"},
    {"job_take",
     R"(WITH job AS (
          SELECT id FROM runs
          WHERE status = 'pending' AND (lease_until IS NULL OR lease_until < now()) AND attempts < $2
          ORDER BY submitted_at LIMIT 1 FOR UPDATE SKIP LOCKED)
        UPDATE runs r SET lease_until = now() + make_interval(secs => $1), attempts = r.attempts + 1
        FROM job WHERE r.id = job.id
        RETURNING r.id, r.seed, r.mode, r.recording, r.attempts)"},
    {"job_finish",
     R"(UPDATE runs SET status = $2, score = $3, outcome = $4, assisted = $5, frames = $6, reason = $7,
          verified_by = $8, verified_at = now(), lease_until = NULL
        WHERE id = $1 AND status = 'pending' AND attempts = $9 RETURNING player, mode, day::text)"},
    // Tickets never used (a game that asked ahead and stopped) are let go after a month.
    {"runs_forget", "DELETE FROM runs WHERE status = 'issued' AND issued_at < now() - interval '30 days'"},
    {"jobs_retire",
     R"(UPDATE runs SET status = 'rejected', verified_at = now(), lease_until = NULL,
          reason = 'the run could not be verified: its verification stopped ' || attempts || ' times'
        WHERE status = 'pending' AND attempts >= $1 AND lease_until < now())"},
    {"board_lock", "SELECT pg_advisory_xact_lock(hashtext($1))"},
    {"board_put",
     R"(INSERT INTO board_entries (board, player, score, run, achieved_at) VALUES ($1, $2, $3, $4, now())
        ON CONFLICT (board, player) DO UPDATE SET score = EXCLUDED.score, run = EXCLUDED.run,
          achieved_at = EXCLUDED.achieved_at
        WHERE board_entries.score < EXCLUDED.score)"},
    {"board_top",
     R"(SELECT rank() OVER (ORDER BY e.score DESC), p.name, e.score, e.run
        FROM board_entries e JOIN players p ON p.id = e.player
        WHERE e.board = $1 ORDER BY e.score DESC, e.achieved_at, e.player LIMIT $2)"},
    {"board_best", "SELECT score FROM board_entries WHERE board = $1 AND player = $2"},
    {"board_rank",
     R"(SELECT 1 + coalesce((SELECT sum(n) FROM board_bands WHERE board = $1 AND band > ($2::int >> 10)), 0)
               + coalesce((SELECT sum(n) FROM board_scores WHERE board = $1 AND score > $2::int
                             AND score < ((($2::bigint >> 10) + 1) << 10)), 0))"},
    {"achievement_put",
     R"(INSERT INTO achievements (player, id, progress) VALUES ($1, $2, $3)
        ON CONFLICT (player, id) DO UPDATE SET progress = greatest(achievements.progress, EXCLUDED.progress),
          updated_at = now()
        RETURNING progress)"},
    {"achievements", "SELECT id, progress FROM achievements WHERE player = $1 ORDER BY id"},
    {"health", "SELECT 1"},
};

// Constructing the receiver makes libpqxx listen on the channel. The handler is empty because
// WaitForWork needs only the count of notifications that await_notification returns, not their
// content.
class Wakeup final : public pqxx::notification_receiver {
public:
    Wakeup(pqxx::connection_base& c) : pqxx::notification_receiver(c, kChannel) {}
    void operator()(const std::string&, int) override {}
};

// Turns a bytea column back into raw bytes; the field's own text is PostgreSQL's escaped form of
// them.
std::string Bytes(const pqxx::field& f) {
    pqxx::binarystring b(f);
    return b.str();
}

}  // namespace

// Only daily runs have a board for each day; main and ufo give the mode itself, whatever the day.
// The result is stored as the key of board_entries, so another format would cut existing entries
// off from their board.
std::string BoardOf(const std::string& mode, const std::string& day) { return mode == "daily" ? "daily:" + day : mode; }

// One database session. The pool's connections carry the prepared statements; the listener is
// opened with prepare false, as it runs none of them.
class Store::Connection {
public:
    explicit Connection(const std::string& url, bool prepare) : c(url) {
        if (prepare)
            for (auto& [name, sql] : kStatements) c.prepare(name, sql);
    }
    // Declared before wakeup so that it is destroyed after it: the receiver must unregister while
    // its connection still exists.
    pqxx::connection c;
    std::unique_ptr<Wakeup> wakeup;
};

// A connection taken from the pool for one call; it goes back when the call ends, unless it
// broke (it is made again when next needed).
class Store::Lease {
public:
    // Methods declare the Lease before their transaction. Destruction runs in reverse, so an
    // uncommitted transaction is rolled back before its connection returns to the pool.
    Lease(Store& s, std::unique_ptr<Connection> c) : s_(s), c_(std::move(c)) {}
    Lease(Lease&&) = default;
    ~Lease() {
        // A moved-from Lease holds no connection and must not give one back a second time.
        if (!c_) return;
        const bool broken = !c_->c.is_open();
        s_.Give(std::move(c_), broken);
    }
    pqxx::connection& operator*() { return c_->c; }

private:
    Store& s_;
    std::unique_ptr<Connection> c_;
};

// Defaulted here, where Connection is complete: destroying the owned connections needs its
// definition.
Store::~Store() = default;

// Connects, creates or checks the schema, and starts listening. On failure it returns null with
// the reason in error. The pool starts empty; Take fills it on demand.
std::unique_ptr<Store> Store::Open(const std::string& url, int connections, std::string& error) {
    std::unique_ptr<Store> s(new Store);
    s->url_ = url;
    // With a limit of zero, Take would wait forever for a connection nobody may make.
    s->max_ = std::max(1, connections);
    try {
        pqxx::connection c(url);
        pqxx::work w(c);
        // The lock lasts until this transaction ends. Of two processes starting on an empty
        // database, the second waits here, then reads version 1 and skips the creation.
        w.exec("SELECT pg_advisory_xact_lock(" + std::to_string(kSchemaLock) + ")");
        w.exec("CREATE TABLE IF NOT EXISTS schema_version (version int NOT NULL)");
        pqxx::result v = w.exec("SELECT coalesce(max(version), 0) FROM schema_version");
        int version = v[0][0].as<int>();
        if (version > kSchemaVersion) {
            error = "the database holds schema version " + std::to_string(version) + ", newer than this service's " +
                    std::to_string(kSchemaVersion) + ": run a newer skyhen-service";
            return nullptr;
        }
        // PostgreSQL rolls back DDL like any other change, so a statement that fails halfway
        // leaves neither tables nor a version row behind.
        if (version < 1) {
            for (const char* statement : kSchemaV1) w.exec(statement);
            w.exec("INSERT INTO schema_version VALUES (1)");
        }
        w.commit();
        // The listener is kept outside the pool and is not counted in max_, so a store can hold
        // one connection more than its limit.
        s->listener_ = std::make_unique<Connection>(url, false);
        s->listener_->wakeup = std::make_unique<Wakeup>(s->listener_->c);
    } catch (const std::exception& e) {
        error = std::string("the database: ") + e.what();
        while (!error.empty() && error.back() == '\n') error.pop_back();
        return nullptr;
    }
    return s;
}

// Hands out an idle connection, or makes one while fewer than max_ exist, and otherwise blocks
// until Give frees one. There is no timeout, so a thread that holds a Lease should not call a
// method that takes another: with the pool used up it could wait on itself.
Store::Lease Store::Take() {
    std::unique_lock<std::mutex> lock(m_);
    cv_.wait(lock, [&] { return !idle_.empty() || made_ < max_; });
    if (!idle_.empty()) {
        auto c = std::move(idle_.back());
        idle_.pop_back();
        return Lease(*this, std::move(c));
    }
    // The place is claimed before the lock is released, so other threads can use the pool during
    // the slow connect and still not exceed max_ together.
    ++made_;
    lock.unlock();
    try {
        return Lease(*this, std::make_unique<Connection>(url_, true));
    } catch (...) {
        // The connect failed, so the claimed place is given back and one waiter is woken to try
        // for itself; without this the pool would shrink with each failure.
        std::lock_guard<std::mutex> again(m_);
        --made_;
        cv_.notify_one();
        throw;
    }
}

// Either branch lets one waiter go on: a working connection becomes idle, while a broken one is
// dropped and leaves room to make a new one.
void Store::Give(std::unique_ptr<Connection> c, bool broken) {
    std::lock_guard<std::mutex> lock(m_);
    if (broken) {
        --made_;
    } else {
        idle_.push_back(std::move(c));
    }
    cv_.notify_one();
}

// Goes through the pool like any request, so it also waits when all connections are in use. A
// failed connect and a failed query both give false.
bool Store::Healthy() {
    try {
        Lease l = Take();
        pqxx::nontransaction w(*l);
        w.exec_prepared("health");
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

// The UNIQUE constraints on public_id and token_hash turn a duplicate into an exception, not an
// empty result.
std::optional<Player> Store::CreatePlayer(const std::string& publicId, const std::string& tokenHash,
                                          const std::string& name) {
    Lease l = Take();
    pqxx::work w(*l);
    // Wrapped as binary because a raw hash may hold zero bytes and bytes that are not valid text.
    pqxx::binarystring hash(tokenHash.data(), tokenHash.size());
    pqxx::result r = w.exec_prepared("player_create", publicId, hash, name);
    w.commit();
    return Player{r[0][0].as<int64_t>(), publicId, name};
}

std::optional<Player> Store::PlayerByTokenHash(const std::string& tokenHash) {
    Lease l = Take();
    pqxx::nontransaction w(*l);
    pqxx::binarystring hash(tokenHash.data(), tokenHash.size());
    pqxx::result r = w.exec_prepared("player_by_token", hash);
    if (r.empty()) return std::nullopt;
    return Player{r[0][0].as<int64_t>(), r[0][1].c_str(), r[0][2].c_str()};
}

void Store::Rename(int64_t player, const std::string& name) {
    Lease l = Take();
    pqxx::work w(*l);
    w.exec_prepared("player_rename", player, name);
    w.commit();
}

// The date comes from the database clock in UTC, so processes on several machines agree on it, and
// it follows the same rule as the day stored with a run.
std::string Store::Today() {
    Lease l = Take();
    pqxx::nontransaction w(*l);
    return w.exec_prepared("today")[0][0].c_str();
}

// For a daily run the given seed is only a proposal: the first one stored for the day wins, and
// the returned IssuedRun carries the seed that counts. Other modes keep the seed as given.
IssuedRun Store::IssueRun(int64_t player, const std::string& runId, const std::string& mode, uint64_t seed) {
    Lease l = Take();
    IssuedRun out{runId, seed, mode};
    // The day's seed: made by the first daily run of the day. A run that met another making it
    // at the same moment sees it once that one is done, in a transaction of its own.
    for (int tries = 0; mode == "daily"; ++tries) {
        pqxx::work w(*l);
        // The statement works on one snapshot. If another transaction commits the day's row after
        // that snapshot was taken, the insert meets a conflict and the select does not see the
        // row, so nothing comes back; a new transaction will find it.
        pqxx::result r = w.exec_prepared("daily_seed", static_cast<int64_t>(seed));
        if (!r.empty()) {
            out.seed = static_cast<uint64_t>(r[0][1].as<int64_t>());
            // The day is the one returned with the seed, not worked out anew, so a run issued
            // around midnight cannot pair one day's seed with the next day's board.
            w.exec_prepared("run_issue", runId, player, mode, static_cast<int64_t>(out.seed), r[0][0].c_str());
            w.commit();
            return out;
        }
        w.abort();
        // tries counts from 0, so this gives up after the fourth empty answer.
        if (tries == 3) throw pqxx::failure("the day's seed could not be made");
    }
    pqxx::work w(*l);
    // A null day makes run_issue fill in the current UTC date.
    w.exec_prepared("run_issue", runId, player, mode, static_cast<int64_t>(seed), nullptr);
    w.commit();
    return out;
}

namespace {
// Explains why an update of an issued run matched no row. Submit and Refuse call it only then, so
// a run that exists and belongs to the player must already have left the issued state.
Submitted Why(pqxx::work& w, int64_t player, const std::string& run) {
    pqxx::result o = w.exec_prepared("run_owner", run);
    if (o.empty()) return Submitted::NoSuchRun;
    if (o[0][0].as<int64_t>() != player) return Submitted::NotYours;
    return Submitted::AlreadySubmitted;
}
}  // namespace

// The UPDATE checks owner and status as it changes the row. When the same run is submitted twice
// at once, the second update waits for the first, finds the run pending and matches nothing, so
// the first recording stays.
Submitted Store::Submit(int64_t player, const std::string& run, const std::string& recording) {
    Lease l = Take();
    pqxx::work w(*l);
    pqxx::binarystring body(recording.data(), recording.size());
    pqxx::result r = w.exec_prepared("run_submit", run, player, body);
    if (r.empty()) return Why(w, player, run);
    // PostgreSQL delivers a notification only at commit, so a worker that wakes can already see
    // the run in the queue.
    w.exec_prepared("notify", std::string(kChannel));
    w.commit();
    return Submitted::Queued;
}

// Ends an issued run as rejected without queueing it, so no worker is notified. Queued here means
// only that the refusal was recorded.
Submitted Store::Refuse(int64_t player, const std::string& run, const std::string& reason) {
    Lease l = Take();
    pqxx::work w(*l);
    pqxx::result r = w.exec_prepared("run_refuse", run, player, reason);
    if (r.empty()) return Why(w, player, run);
    w.commit();
    return Submitted::Queued;
}

std::optional<RunState> Store::Run(const std::string& run) {
    Lease l = Take();
    pqxx::nontransaction w(*l);
    pqxx::result r = w.exec_prepared("run_state", run);
    if (r.empty()) return std::nullopt;
    RunState s;
    s.status = r[0][0].c_str();
    s.mode = r[0][1].c_str();
    s.day = r[0][2].c_str();
    if (!r[0][3].is_null()) s.score = r[0][3].as<int>();
    s.reason = r[0][4].c_str();
    s.assisted = r[0][5].as<bool>();
    // Only runs that may stand on a board get one with a rank; for others both stay unset.
    if (s.status == "verified" && !s.assisted && s.score) {
        s.board = BoardOf(s.mode, s.day);
        // Where the run's score stands among the others' bests: the player's own better best
        // is not someone ahead of them.
        int64_t rank = w.exec_prepared("board_rank", s.board, *s.score)[0][0].as<int64_t>();
        // Say this run scored 700, the player's best is 900 and one other player has 800.
        // board_rank gives 1 + 2 = 3, and taking off the player's own 900 leaves rank 2.
        pqxx::result best = w.exec_prepared("board_best", s.board, r[0][6].as<int64_t>());
        if (!best.empty() && best[0][0].as<int>() > *s.score) --rank;
        s.rank = rank;
    }
    return s;
}

// Equal scores share a rank and the next one skips: 900, 800, 800, 700 rank 1, 2, 2, 4. Among
// equals the earlier score is listed first.
std::vector<BoardEntry> Store::Top(const std::string& board, int limit) {
    Lease l = Take();
    pqxx::nontransaction w(*l);
    std::vector<BoardEntry> out;
    for (const auto& row : w.exec_prepared("board_top", board, limit))
        out.push_back({row[0].as<int64_t>(), row[1].c_str(), row[2].as<int>(), row[3].c_str()});
    return out;
}

std::optional<std::pair<int64_t, int>> Store::Standing(const std::string& board, int64_t player) {
    Lease l = Take();
    pqxx::nontransaction w(*l);
    pqxx::result best = w.exec_prepared("board_best", board, player);
    if (best.empty()) return std::nullopt;
    int score = best[0][0].as<int>();
    // For a score of 2500 the band is 2500 >> 10 = 2: the rank is 1, plus the players in bands 3
    // and up, plus those with scores from 2501 to 3071. Equal scores are not counted, so they
    // share a rank.
    return std::make_pair(w.exec_prepared("board_rank", board, score)[0][0].as<int64_t>(), score);
}

// Progress never goes down: reporting 0.3 when 0.5 is stored keeps 0.5 and returns it.
double Store::ReportAchievement(int64_t player, const std::string& id, double progress) {
    Lease l = Take();
    pqxx::work w(*l);
    double kept = w.exec_prepared("achievement_put", player, id, progress)[0][0].as<double>();
    w.commit();
    return kept;
}

std::vector<std::pair<std::string, double>> Store::Achievements(int64_t player) {
    Lease l = Take();
    pqxx::nontransaction w(*l);
    std::vector<std::pair<std::string, double>> out;
    for (const auto& row : w.exec_prepared("achievements", player)) out.emplace_back(row[0].c_str(), row[1].as<double>());
    return out;
}

// Leases the oldest waiting run. Rows locked by another worker are skipped, so two workers calling
// at once do not get the same run. The run stays pending while it is verified; if the worker dies,
// the lease runs out and the run can be taken again, up to maxAttempts times.
std::optional<Job> Store::TakeJob(int leaseSeconds, int maxAttempts) {
    Lease l = Take();
    pqxx::work w(*l);
    pqxx::result r = w.exec_prepared("job_take", leaseSeconds, maxAttempts);
    // Committed at once, so the lease is on record and no row lock or connection is held while the
    // run is verified.
    w.commit();
    if (r.empty()) return std::nullopt;
    Job j;
    j.run = r[0][0].c_str();
    j.seed = static_cast<uint64_t>(r[0][1].as<int64_t>());
    j.mode = r[0][2].c_str();
    j.recording = Bytes(r[0][3]);
    // Finish must send this number back; it shows whether the job still belongs to this worker.
    j.attempt = r[0][4].as<int>();
    return j;
}

// Records the verdict only if the run is still pending at the same attempt. If attempt 1 overran
// its lease and the run was taken again as attempt 2, the late verdict of attempt 1 matches no row
// and the result is false.
bool Store::Finish(const Job& job, const Verdict& o, const std::string& verifier) {
    Lease l = Take();
    pqxx::work w(*l);
    pqxx::result r = w.exec_prepared("job_finish", job.run, std::string(o.verified ? "verified" : "rejected"), o.score,
                                     o.outcome, o.assisted, static_cast<int64_t>(o.frames), o.reason, verifier,
                                     job.attempt);
    if (r.empty()) return false;
    // An assisted run is kept as verified but never enters a board.
    if (o.verified && !o.assisted) {
        std::string board = BoardOf(r[0][1].c_str(), r[0][2].c_str());
        // One board's counts change in one transaction at a time.
        w.exec_prepared("board_lock", board);
        // Replaces the player's entry only with a strictly higher score, so a tie keeps the
        // earlier run and time. The table's trigger then moves the counts that board_rank sums, in
        // this same transaction, so verdict, entry and counts are committed together.
        w.exec_prepared("board_put", board, r[0][0].as<int64_t>(), o.score, job.run);
    }
    w.commit();
    return true;
}

// Rejects runs whose attempts are used up, which job_take passes over and which would otherwise
// stay pending forever. The lease must have run out too, so a last attempt still at work is left
// alone. maxAttempts should be the value given to TakeJob.
int Store::RetireStuck(int maxAttempts) {
    Lease l = Take();
    pqxx::work w(*l);
    pqxx::result r = w.exec_prepared("jobs_retire", maxAttempts);
    w.commit();
    return static_cast<int>(r.affected_rows());
}

// Deletes only runs still issued. Board entries refer to finished runs, so no reference is broken.
// Returns the number deleted.
int Store::ForgetUnusedRuns() {
    Lease l = Take();
    pqxx::work w(*l);
    pqxx::result r = w.exec_prepared("runs_forget");
    w.commit();
    return static_cast<int>(r.affected_rows());
}

// True means the queue is worth a look, not that a job is certain; false means the time passed
// without news. The mutex keeps the listener to one thread, so a second caller first waits its
// turn and its timeout counts from then.
bool Store::WaitForWork(std::chrono::milliseconds timeout) {
    std::lock_guard<std::mutex> lock(listenM_);
    long ms = static_cast<long>(timeout.count());
    try {
        // The call takes seconds and microseconds: 2500 ms become 2 and 500000.
        return listener_->c.await_notification(ms / 1000, (ms % 1000) * 1000) > 0;
    } catch (const std::exception&) {
        // The listener lost the database: wait out the time, and listen again on a new one.
        std::this_thread::sleep_for(timeout);
        // The new listener is complete before it replaces the old one. If the database is still
        // away, the old one stays, and the next call comes through here again.
        try {
            auto fresh = std::make_unique<Connection>(url_, false);
            fresh->wakeup = std::make_unique<Wakeup>(fresh->c);
            listener_ = std::move(fresh);
        } catch (const std::exception&) {
        }
        return true;  // what was announced meanwhile went unheard: look once
    }
}

}  // namespace sky::service

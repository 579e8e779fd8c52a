/*
 * Answers games service calls from memory, with the settings database as a backing store. Requests
 * with an outcome pass through Queue into pending_, and Tick, which must be called again and
 * again, delivers each answer on a later frame than its request. Reports and scores change in
 * memory first and are written by Store and StoreScore afterwards, so a missing or failing
 * database costs persistence but not the session. Callers reach a service through
 * GamesService::Get, which falls back to a do-nothing one when no engine is current.
 */
#include "platform/core/local_games_service.h"

#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <fstream>
#include <iostream>
#include <random>
#include <set>
#include <sstream>

#include <nlohmann/json.hpp>

#include "platform/core/engine.h"
#include "platform/core/settings_store.h"
#include "platform/core/sqlite_stmt.h"

namespace sky {

namespace {

using Json = nlohmann::json;

// A report that repeats an unchanged progress refreshes its row at most this often, so the
// twice-a-second reports of the achievement system do not keep the disk busy.
constexpr long long kRefreshSeconds = 60;

// Wall-clock seconds, because the result is compared with times that an earlier run left in the
// database.
long long UnixNow() {
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// The stand-in identity token: unguessable, fresh at every sign-in, and kept only in memory.
std::string NewToken() {
    std::random_device rd;
    static const char* kHex = "0123456789abcdef";
    std::string t = "local.";
    // The mask keeps four random bits, an index of 0 to 15 into kHex, so 48 digits carry 192 bits.
    for (int i = 0; i < 48; ++i) t += kHex[rd() & 15u];
    return t;
}


}  // namespace

// Only a current engine with a quiet configuration silences the line; with no engine it is
// printed.
void LocalGamesService::Warn(const std::string& line) {
    Engine* e = Engine::current();
    if (e && e->config().quiet) return;
    std::cerr << "skyhen: " << line << '\n';
}

LocalGamesService::LocalGamesService(SettingsStore& store, bool failSignIn,
                                     const std::filesystem::path& configFile)
    : store_(store), failSignIn_(failSignIn) {
    LoadConfig(configFile);
    LoadStored();
    // A data folder deleted while the game runs comes back with the progress reported so far.
    store_.AddFreshFileHook(this, [this] {
        // The fresh file has no tables yet, so they must exist before the rows go in. Store and
        // StoreScore leave the maps walked here unchanged, which keeps both loops valid.
        MakeTables();
        for (auto& [id, r] : reports_) Store(r);
        for (auto& [board, score] : scores_) StoreScore(board, score);
    });
}

// The hook captures this, so it has to go before the object does; the store must therefore outlive
// the service.
LocalGamesService::~LocalGamesService() { store_.RemoveFreshFileHooks(this); }

void LocalGamesService::LoadConfig(const std::filesystem::path& file) {
    // An empty path means no configuration and is not worth a warning. The identifier list then
    // stays empty and ReportProgress refuses every report.
    if (file.empty()) return;
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        Warn("cannot read games service settings '" + file.string() +
             "'; achievements will not be reported");
        return;
    }
    std::stringstream buf;
    buf << in.rdbuf();
    Json doc = Json::parse(buf.str(), nullptr, /*allow_exceptions=*/false);
    // Clears whatever was read before the error, so the configuration is taken whole or not at
    // all. A bad leaderboard, checked last, also drops the achievements already collected.
    auto fail = [&](const std::string& what) {
        Warn("games service settings '" + file.string() + "': expected " + what +
             "; achievements will not be reported");
        appId_.clear();
        leaderboardId_.clear();
        achievementIds_.clear();
        achievements_.clear();
    };
    if (doc.is_discarded()) return fail("a JSON object");
    if (!doc.is_object()) return fail("a JSON object");

    auto identity = doc.find("identity");
    // The order of the tests matters: the value must be known to be an object holding appId before
    // it is indexed.
    if (identity == doc.end() || !identity->is_object() || !identity->contains("appId") ||
        !(*identity)["appId"].is_string())
        return fail("\"identity\": {\"appId\": \"...\"}");
    appId_ = (*identity)["appId"].get<std::string>();

    auto ids = doc.find("achievements");
    if (ids == doc.end() || !ids->is_array() || ids->empty())
        return fail("\"achievements\" to be a list of identifiers");
    std::set<std::string> seen;
    for (auto& entry : *ids) {
        // An identifier alone, or the identifier with the name and description shown for it.
        AchievementInfo info;
        // Points at the value that must be the identifier: the entry itself, or its "id" field, or
        // null when an object has none.
        const Json* id = &entry;
        if (entry.is_object()) {
            // A missing or non-string name or description becomes an empty string instead of
            // failing the whole file.
            auto text = [&](const char* key) {
                auto it = entry.find(key);
                return it != entry.end() && it->is_string() ? it->get<std::string>() : std::string();
            };
            id = entry.contains("id") ? &entry["id"] : nullptr;
            info.name = text("name");
            info.description = text("description");
        }
        if (!id || !id->is_string() || id->get<std::string>().empty())
            return fail("\"achievements\" to hold only non-empty strings or {\"id\", \"name\", \"description\"} objects");
        info.id = id->get<std::string>();
        if (!seen.insert(info.id).second)
            return fail("\"achievements\" to hold distinct identifiers, '" + info.id + "' appears twice");
        // Both lists grow together, so the same index means the same achievement in each. The
        // identifier is copied before info is moved from.
        achievementIds_.push_back(info.id);
        achievements_.push_back(std::move(info));
    }

    auto board = doc.find("leaderboard");
    if (board == doc.end() || !board->is_string()) return fail("\"leaderboard\": \"<identifier>\"");
    leaderboardId_ = board->get<std::string>();
}

// One flag covers table creation, achievements and scores, so a store that keeps failing is
// reported once per service and not at every write.
void LocalGamesService::WarnStoreOnce(const std::string& why) {
    if (warnedStore_) return;
    warnedStore_ = true;
    Warn("could not save games service progress to '" + store_.file().string() + "' (" + why +
         "); it is kept for this session only");
}

// Runs at start-up and again for each fresh file; IF NOT EXISTS makes a repeated call harmless to
// existing rows.
void LocalGamesService::MakeTables() {
    sqlite3* db = store_.handle();
    if (!db) return;
    char* msg = nullptr;
    int rc = sqlite3_exec(db,
                          "CREATE TABLE IF NOT EXISTS games_achievements(id TEXT PRIMARY KEY, "
                          "progress REAL, first_report INTEGER, last_report INTEGER);"
                          "CREATE TABLE IF NOT EXISTS games_scores(board TEXT PRIMARY KEY, "
                          "score INTEGER, reported INTEGER);",
                          nullptr, nullptr, &msg);
    // SQLite may fail without giving a message, hence the fallback to the text of the code. The
    // message is SQLite's allocation and is released with sqlite3_free, which accepts null.
    if (rc != SQLITE_OK) WarnStoreOnce(msg ? msg : sqlite3_errstr(rc));
    sqlite3_free(msg);
}

void LocalGamesService::LoadStored() {
    sqlite3* db = store_.handle();
    if (!db) return;
    MakeTables();


    if (SqliteStmt q(db, "SELECT id, progress, first_report, last_report FROM games_achievements"); q) {
        while (sqlite3_step(q.get()) == SQLITE_ROW) {
            auto* id = reinterpret_cast<const char*>(sqlite3_column_text(q.get(), 0));
            // SQLite allows NULL in a TEXT primary key, and a std::string must not be built from a
            // null pointer.
            if (!id) continue;
            AchievementReport r;
            r.id = id;
            r.progress = sqlite3_column_double(q.get(), 1);
            r.firstReport = sqlite3_column_int64(q.get(), 2);
            r.lastReport = sqlite3_column_int64(q.get(), 3);
            // Seeding the stored time lets the refresh interval span a restart: a row written 20
            // seconds ago is not rewritten for unchanged progress.
            lastStored_[r.id] = r.lastReport;
            reports_[r.id] = r;
        }
    }
    if (SqliteStmt q(db, "SELECT board, score FROM games_scores"); q) {
        while (sqlite3_step(q.get()) == SQLITE_ROW) {
            auto* board = reinterpret_cast<const char*>(sqlite3_column_text(q.get(), 0));
            if (board) scores_[board] = sqlite3_column_int64(q.get(), 1);
        }
    }
}

// Without an engine the count of Tick calls stands in for the frame number, so answers still come
// late.
long LocalGamesService::Now() const {
    Engine* e = Engine::current();
    return e ? e->frameCount() : ticks_;
}

void LocalGamesService::Queue(bool success, bool signIn, std::function<void(bool)> done) {
    // With no callback there is nobody to answer, but a sign-in is queued all the same because
    // Tick changes the signed-in state for it.
    if (!signIn && !done) return;
    pending_.push_back({Now(), success, signIn, std::move(done)});
}

// The outcome is fixed here, not when the answer is delivered. A player already signed in succeeds
// even while failSignIn_ is set.
void LocalGamesService::Authenticate(std::function<void(bool)> done) {
    Queue(authenticated_ || !failSignIn_, true, std::move(done));
}

// Takes effect at once, without the queue, and makes a new token at each call with true.
void LocalGamesService::SetSignedIn(bool signedIn) {
    authenticated_ = signedIn;
    token_ = signedIn ? NewToken() : std::string();
}

BoardView LocalGamesService::Board(const std::string& mode) const {
    BoardView view;
    if (mode != "main") return view;
    // A best score of zero or less counts as no entry, which leaves the view as it was
    // constructed.
    if (auto it = scores_.find(leaderboardId_); it != scores_.end() && it->second > 0) {
        BoardEntry mine;
        mine.rank = 1;
        mine.name = "You";
        mine.score = it->second;
        mine.mine = true;
        view.entries.push_back(mine);
        view.myRank = 1;
        view.myScore = it->second;
    }
    return view;
}

// Reports and scores stay in memory, so progress after the next sign-in continues from them.
void LocalGamesService::SignOut() {
    authenticated_ = false;
    token_.clear();
    overlay_.clear();
}

void LocalGamesService::ReportProgress(const std::string& id, double progress,
                                       std::function<void(bool)> done) {
    // Like the phone service: nothing is accepted from a player who is not signed in, nor for
    // an identifier the game was not configured with.
    bool known = std::find(achievementIds_.begin(), achievementIds_.end(), id) != achievementIds_.end();
    // NaN has to be refused here, since std::clamp would let it through and it would spoil the
    // later comparisons.
    if (!authenticated_ || !known || std::isnan(progress)) {
        Queue(false, false, std::move(done));
        return;
    }
    progress = std::clamp(progress, 0.0, 100.0);
    long long now = UnixNow();
    auto [it, fresh] = reports_.try_emplace(id);
    AchievementReport& r = it->second;
    // Must be worked out before r.progress is raised below; afterwards the new value could never
    // be greater.
    bool improved = fresh || progress > r.progress;
    if (fresh) {
        r.id = id;
        r.firstReport = now;
    }
    // Progress never goes down: a report of 25 after one of 40 leaves 40.
    r.progress = std::max(r.progress, progress);
    r.lastReport = now;
    auto stored = lastStored_.find(id);
    // With the row last written at 1000, an unchanged report at 1030 stays in memory and one at
    // 1060 is written. An achievement with no successful write yet is tried at every report.
    if (improved || stored == lastStored_.end() || now - stored->second >= kRefreshSeconds) Store(r);
    Queue(true, false, std::move(done));
}

// Inserts or updates one row. On conflict the larger progress wins, and first_report is left out
// of the update so that the original time survives.
void LocalGamesService::Store(const AchievementReport& r) {
    sqlite3* db = store_.handle();
    if (!db) return;
    SqliteStmt q(db,
           "INSERT INTO games_achievements(id, progress, first_report, last_report) "
           "VALUES(?1, ?2, ?3, ?4) ON CONFLICT(id) DO UPDATE SET "
           "progress = max(progress, excluded.progress), last_report = excluded.last_report");
    // Starts as an error so that a statement that could not be prepared ends in the warning below.
    int rc = SQLITE_ERROR;
    if (q) {
        sqlite3_bind_text(q.get(), 1, r.id.data(), static_cast<int>(r.id.size()), SQLITE_TRANSIENT);
        sqlite3_bind_double(q.get(), 2, r.progress);
        sqlite3_bind_int64(q.get(), 3, r.firstReport);
        sqlite3_bind_int64(q.get(), 4, r.lastReport);
        rc = store_.StepMakingRoom(q.get());  // a full disk: room made in what the log holds
    }
    // The time is recorded only after a successful write; otherwise the refresh check would take
    // an unsaved report for a saved one.
    if (rc == SQLITE_DONE)
        lastStored_[r.id] = r.lastReport;
    else
        WarnStoreOnce(sqlite3_errmsg(db));
}

// Only a strictly better score is kept and written, but the first one for a board is taken
// whatever its value. The board need not be the configured one.
void LocalGamesService::ReportScore(const std::string& board, long long score) {
    if (!authenticated_ || board.empty()) return;
    auto it = scores_.find(board);
    if (it != scores_.end() && it->second >= score) return;
    scores_[board] = score;
    StoreScore(board, score);
}

void LocalGamesService::StoreScore(const std::string& board, long long score) {
    sqlite3* db = store_.handle();
    if (!db) return;
    SqliteStmt q(db,
           "INSERT INTO games_scores(board, score, reported) VALUES(?1, ?2, ?3) "
           "ON CONFLICT(board) DO UPDATE SET score = max(score, excluded.score), "
           "reported = excluded.reported");
    int rc = SQLITE_ERROR;
    if (q) {
        sqlite3_bind_text(q.get(), 1, board.data(), static_cast<int>(board.size()), SQLITE_TRANSIENT);
        sqlite3_bind_int64(q.get(), 2, score);
        // The time of this write, also when the fresh-file hook writes an older score again.
        sqlite3_bind_int64(q.get(), 3, UnixNow());
        rc = store_.StepMakingRoom(q.get());  // a full disk: room made in what the log holds
    }
    if (rc != SQLITE_DONE) WarnStoreOnce(sqlite3_errmsg(db));
}

std::vector<AchievementReport> LocalGamesService::Reports() const {
    // The configured achievements first, in their order; then anything stored for identifiers
    // that an older configuration had.
    std::vector<AchievementReport> out;
    for (auto& id : achievementIds_)
        if (auto it = reports_.find(id); it != reports_.end()) out.push_back(it->second);
    // These follow in identifier order, as the map is sorted.
    for (auto& [id, r] : reports_)
        if (std::find(achievementIds_.begin(), achievementIds_.end(), id) == achievementIds_.end())
            out.push_back(r);
    return out;
}

void LocalGamesService::Tick() {
    long now = Now();
    std::vector<Pending> due;
    // Requests of this frame or later move to the front and stay; the rest are due, in the order
    // they were made. Without an engine, a request made at tick 0 is kept by the first Tick and
    // answered by the second.
    auto split = std::stable_partition(pending_.begin(), pending_.end(),
                                       [now](const Pending& p) { return p.requestedFrame >= now; });
    std::move(split, pending_.end(), std::back_inserter(due));
    pending_.erase(split, pending_.end());
    ++ticks_;
    // Callbacks may start new requests; those join pending_ and answer on a later frame.
    for (auto& p : due) {
        // Two sign-ins due together share one token, because the second finds the state already
        // set. The state changes before the callback, which can thus use the token at once.
        if (p.signIn && p.success && !authenticated_) {
            authenticated_ = true;
            token_ = NewToken();
        }
        if (p.done) p.done(p.success);
    }
}

namespace {
// What a component exercised with no engine in scope talks to: a signed-out service with no
// achievements that keeps nothing and never answers. It has no state, so one serves every thread.
class NoGamesService final : public GamesService {
public:
    void Activate() override {}
    bool IsAuthenticated() const override { return false; }
    void Authenticate(std::function<void(bool)>) override {}
    void SignOut() override {}
    void ReportProgress(const std::string&, double, std::function<void(bool)>) override {}
    void ReportScore(const std::string&, long long) override {}
    void ShowAchievementsUI() override {}
    void ShowLeaderboardUI() override {}
    std::string GetIdToken() const override { return {}; }
    const std::vector<std::string>& AchievementIds() const override { return kNoIds; }
    const std::vector<AchievementInfo>& Achievements() const override { return kNoAchievements; }
    std::vector<AchievementReport> Reports() const override { return {}; }
    std::string overlay() const override { return {}; }
    void CloseOverlay() override {}
    void Tick() override {}
    const std::string& LeaderboardId() const override { return kNoBoard; }
    BoardView Board(const std::string&) const override { return {}; }

private:
    // The accessors return references, so these need static storage to outlive the call.
    static inline const std::string kNoBoard;
    static inline const std::vector<std::string> kNoIds;
    static inline const std::vector<AchievementInfo> kNoAchievements;
};
}  // namespace

GamesService& GamesService::Get() {
    if (Engine* e = Engine::current()) return e->games();
    static NoGamesService none;
    return none;
}

}  // namespace sky

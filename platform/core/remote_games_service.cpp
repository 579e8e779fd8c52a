/*
 * Plays the part of the games service over HTTP, on top of the local one it derives from:
 * accounts, achievements, runs and boards are sent to or read from one base address. Tick drives
 * it: it delivers arrived answers, then starts new requests unless an earlier failure imposes a
 * wait, and the answers' callbacks change the state. Unreachable and Reached share that wait
 * between the kinds of request, while busy flags stop the same request from being sent twice. A
 * run goes from queued to sent to verified or rejected in a table keyed by the service's address,
 * so unfinished work carries over to the next session. Whoever changes that table must raise
 * runsVersion_, or RunsIn keeps giving old rows.
 */
#include "platform/core/remote_games_service.h"

#include <algorithm>
#include <cctype>
#include <ctime>
#include <random>
#include <utility>

#include <nlohmann/json.hpp>

#include "platform/core/engine.h"
#include "platform/core/safe_input.h"
#include "platform/core/settings_store.h"
#include "platform/core/sqlite_stmt.h"

namespace sky {

namespace {

using Json = nlohmann::json;

constexpr const char* kModes[] = {"main", "ufo", "daily"};
// Used twice: as the limit asked for in the board request, and as a cap on the rows taken from the
// answer.
constexpr int kBoardLimit = 100;
constexpr size_t kMaxNameLength = kMaxPlayerName;
constexpr size_t kMaxReasonLength = 90;
// What the game takes from the service: a board of 100 rows is a few kilobytes.
constexpr size_t kMaxAnswerBytes = 256 * 1024;
// The service refuses a recording above 1 MB; one that large is not sent at all.
constexpr size_t kMaxRecordingBytes = 1 << 20;
// Finished runs kept in the table once the service has answered for them.
constexpr int kKeptAnsweredRuns = 50;
constexpr int kShutdownGraceMs = 3000;

bool KnownMode(const std::string& mode) {
    return std::find(std::begin(kModes), std::end(kModes), mode) != std::end(kModes);
}

// A malformed body gives a discarded value instead of an exception. That value is no object, so
// TextOf, NumberOf and IdOf find nothing in it and callers need no separate parse check.
Json Parse(const std::string& body) { return Json::parse(body, nullptr, /*allow_exceptions=*/false); }

// A missing key, a value of another type and an empty text all come back as an empty string, which
// callers take as "not given".
std::string TextOf(const Json& j, const char* key) {
    if (!j.is_object()) return {};
    auto it = j.find(key);
    return it != j.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// A whole number in a JSON answer: the service writes ids and seeds as numbers or as text.
std::optional<long long> NumberOf(const Json& j, const char* key) {
    if (!j.is_object()) return std::nullopt;
    auto it = j.find(key);
    if (it == j.end()) return std::nullopt;
    if (it->is_number_integer()) return it->get<long long>();
    if (it->is_number_unsigned()) return static_cast<long long>(it->get<unsigned long long>());
    // The fraction is cut off, so 12.9 gives 12.
    if (it->is_number_float()) return static_cast<long long>(it->get<double>());
    return std::nullopt;
}

// A numeric id is turned into its digits, so 42 and "42" name the same run or player. An empty
// result means there is no usable id.
std::string IdOf(const Json& j, const char* key) {
    if (!j.is_object()) return {};
    auto it = j.find(key);
    if (it == j.end()) return {};
    if (it->is_string()) return it->get<std::string>();
    if (it->is_number_integer() || it->is_number_unsigned()) return it->dump();
    return {};
}

// Text from the service, fit for the game's labels: printable ASCII, one line, not too long.
std::string Shown(const std::string& s, size_t limit = kMaxReasonLength) {
    std::string out;
    for (unsigned char c : s) {
        if (out.size() >= limit) break;
        // Each byte outside printable ASCII becomes one space, so a two-byte UTF-8 letter shows as
        // two spaces and line breaks cannot split a label.
        out += (c >= 0x20 && c < 0x7f) ? static_cast<char>(c) : ' ';
    }
    // The dots come on top of the limit: a cut text is up to limit + 3 characters long.
    if (s.size() > limit) out += "...";
    return out;
}

// Why the service refused a request, in its own words where it gave some.
std::string Refusal(const HttpResponse& r) {
    // The first of the three keys with a non-empty text wins. A body that is not JSON falls
    // through to the bare status number.
    Json j = Parse(r.body);
    for (const char* key : {"reason", "error", "message"})
        if (auto t = TextOf(j, key); !t.empty()) return Shown(t);
    return "the service answered " + std::to_string(r.status);
}

std::string PercentEncode(const std::string& s) {
    static const char* kHex = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : s) {
        // Unreserved URL characters stay as they are and other bytes become % and two hex digits:
        // "a b/c" gives "a%20b%2Fc". Encoding the slash keeps an id within one segment of the
        // path.
        if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') out += static_cast<char>(c);
        else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

std::string NewName() {
    std::random_device rd;
    // The remainder is 0 to 8999, so the number always has four digits, 1000 to 9999.
    return "Hen " + std::to_string(1000 + rd() % 9000);
}

// The service has the run and will answer for it: no need to keep its recording any more.
bool Answered(const std::string& state) { return state == "verified" || state == "rejected"; }

}  // namespace

// ---- the address --------------------------------------------------------------------------

std::string CheckServiceUrl(const std::string& url) {
    // Returns an empty string for an acceptable address and otherwise the reason, worded for the
    // user.
    if (url.size() > 200) return "expected an address of at most 200 characters";
    // The lowered copy serves only the scheme test, so a scheme in capitals passes too; the
    // address itself is not changed.
    std::string lower = url;
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    size_t hostStart = 0;
    if (lower.rfind("http://", 0) == 0) hostStart = 7;
    else if (lower.rfind("https://", 0) == 0) hostStart = 8;
    else return "expected an address that starts with http:// or https://";
    for (unsigned char c : url)
        if (c <= 0x20 || c >= 0x7f) return "expected an address without spaces or control characters";
    // Catches a scheme with nothing after it, and one followed directly by a path or a port.
    if (hostStart >= url.size() || url[hostStart] == '/' || url[hostStart] == ':')
        return "expected a host after the scheme";
    // Request appends its path to the base address, so a query or fragment here would swallow that
    // path.
    if (url.find_first_of("?#", hostStart) != std::string::npos)
        return "expected the service's base address, without a query";
    return {};
}

namespace {
// Does nothing without a database. It may run more than once per start, since an existing table is
// left alone.
void EnsureSettingsTable(sqlite3* db) {
    if (db) sqlite3_exec(db, "CREATE TABLE IF NOT EXISTS service_settings(key TEXT PRIMARY KEY, value TEXT)",
                         nullptr, nullptr, nullptr);
}
}  // namespace

// Settles the address by what was given: "none" gives no address and stores nothing, "off" also
// forgets the stored one, other text replaces the stored one, and an empty text falls back to it.
// An empty result means no remote service.
std::string ServiceUrlFor(SettingsStore& store, const std::string& given) {
    sqlite3* db = store.handle();
    if (given == "none") return {};  // this session only: the stored address stays
    EnsureSettingsTable(db);
    if (given == "off") {
        SqliteStmt(db, "DELETE FROM service_settings WHERE key = 'url'").Step();
        return {};
    }
    if (!given.empty()) {
        // The request paths start with a slash, so a base that kept its own would give
        // "//v1/health".
        std::string url = given;
        while (url.size() > 1 && url.back() == '/') url.pop_back();
        SqliteStmt q(db,
                     "INSERT INTO service_settings(key, value) VALUES('url', ?1) "
                     "ON CONFLICT(key) DO UPDATE SET value = excluded.value");
        q.Bind(1, url).Step();
        return url;
    }
    SqliteStmt q(db, "SELECT value FROM service_settings WHERE key = 'url'");
    if (q.Step() == SQLITE_ROW) {
        std::string url = q.Text(0);
        // A stored address is checked before use; one that fails the check counts as none, and the
        // game then starts with the local service.
        if (CheckServiceUrl(url).empty()) return url;
    }
    return {};
}

std::unique_ptr<GamesService> MakeGamesService(SettingsStore& store, const EngineConfig& cfg) {
    auto configFile = cfg.contentRoot / "config" / "games_service.json";
    // The local and the remote service get the same store and config file, so the choice rests on
    // the address alone.
    std::string url = ServiceUrlFor(store, cfg.service);
    if (url.empty()) return std::make_unique<LocalGamesService>(store, cfg.gamesServiceFails, configFile);
    return std::make_unique<RemoteGamesService>(store, cfg.gamesServiceFails, configFile, url, Http::Create());
}

// ---- the client ---------------------------------------------------------------------------

RemoteGamesService::RemoteGamesService(SettingsStore& store, bool failSignIn, const std::filesystem::path& configFile,
                                       std::string url, std::unique_ptr<Http> http, RemoteTiming timing)
    : LocalGamesService(store, failSignIn, configFile), url_(std::move(url)), http_(std::move(http)), timing_(timing) {
    while (url_.size() > 1 && url_.back() == '/') url_.pop_back();
    // The order matters: LoadAccount reads tables that CreateTables makes, and both come after the
    // slashes are stripped because url_ is the key of the rows.
    CreateTables();
    LoadAccount();
}

RemoteGamesService::~RemoteGamesService() {
    // The callbacks of requests under way hold a pointer to this object, so they are given time to
    // finish here while its members still exist.
    if (http_ && http_->inFlight() > 0) http_->Drain(kShutdownGraceMs);
}

void RemoteGamesService::CreateTables() {
    // Rows carry the service's address in their keys, so changing to another service and back
    // mixes up neither accounts nor runs.
    sqlite3* db = store().handle();
    if (!db) return;
    EnsureSettingsTable(db);
    char* msg = nullptr;
    int rc = sqlite3_exec(db,
                          "CREATE TABLE IF NOT EXISTS service_accounts(url TEXT PRIMARY KEY, player TEXT, "
                          "token TEXT, name TEXT);"
                          "CREATE TABLE IF NOT EXISTS service_runs(url TEXT, run TEXT, mode TEXT, recording BLOB, "
                          "local_score INTEGER, state TEXT, score INTEGER, rank INTEGER, reason TEXT, "
                          "made INTEGER, PRIMARY KEY(url, run));"
                          "CREATE TABLE IF NOT EXISTS service_achievements(url TEXT, id TEXT, progress REAL, "
                          "PRIMARY KEY(url, id));",
                          nullptr, nullptr, &msg);
    // SQLite may fail without a message, so the text for the result code stands in. sqlite3_free
    // below accepts null, as after a success.
    if (rc != SQLITE_OK) WarnStoreOnce(msg ? msg : sqlite3_errstr(rc));
    sqlite3_free(msg);
}

void RemoteGamesService::LoadAccount() {
    sqlite3* db = store().handle();
    SqliteStmt q(db, "SELECT player, token, name FROM service_accounts WHERE url = ?1");
    q.Bind(1, url_);
    // Without a row the account stays empty, and the empty token is what later makes StartSignIn
    // create a new player.
    if (q.Step() == SQLITE_ROW) account_ = {q.Text(0), q.Text(1), q.Text(2)};
    // Progress the service has confirmed before, so that this session does not report it again.
    SqliteStmt a(db, "SELECT id, progress FROM service_achievements WHERE url = ?1");
    a.Bind(1, url_);
    while (a.Step() == SQLITE_ROW) acknowledged_[a.Text(0)] = a.Real(1);
}

void RemoteGamesService::SaveAccount() {
    SqliteStmt q(store().handle(),
                 "INSERT INTO service_accounts(url, player, token, name) VALUES(?1, ?2, ?3, ?4) "
                 "ON CONFLICT(url) DO UPDATE SET player = excluded.player, token = excluded.token, "
                 "name = excluded.name");
    // Inserts the row or overwrites the one for this address, so there is one account per service.
    q.Bind(1, url_).Bind(2, account_.player).Bind(3, account_.token).Bind(4, account_.name);
    if (q.Step() != SQLITE_DONE)
        WarnStoreOnce("the account could not be saved; a new one is made at the next start");
}

void RemoteGamesService::Request(const std::string& method, const std::string& path, std::string body, bool auth,
                                 std::function<void(const HttpResponse&)> done, const char* contentType) {
    // The single way out to the service: it joins base address and path and gives each request the
    // same time limit and answer size limit. The answer reaches done later, from the polling or
    // draining of http_.
    HttpRequest r;
    r.method = method;
    r.url = url_ + path;
    r.body = std::move(body);
    r.timeoutMs = timing_.requestTimeoutMs;
    r.maxResponseBytes = kMaxAnswerBytes;
    r.headers.emplace_back("Accept", "application/json");
    if (method != "GET") r.headers.emplace_back("Content-Type", contentType);
    // Without a token no header is sent, even if auth was asked for. An empty "Bearer " would say
    // nothing.
    if (auth && !account_.token.empty()) r.headers.emplace_back("Authorization", "Bearer " + account_.token);
    http_->Send(std::move(r), std::move(done));
}

void RemoteGamesService::Unreachable(const HttpResponse& r) {
    // The wait doubles up to a ceiling: with retryMinMs 1000 and retryMaxMs 5000 it would go 1000,
    // 2000, 4000, 5000, 5000. A wait of 0 means the last contact went well.
    backoffMs_ = backoffMs_ == 0 ? timing_.retryMinMs : std::min(backoffMs_ * 2, timing_.retryMaxMs);
    retryAt_ = Clock::now() + std::chrono::milliseconds(backoffMs_);
    std::string why = r.answered() ? "the service answered " + std::to_string(r.status) : r.error;
    if (why != lastProblem_) {
        // Once for each new trouble, never with the request's headers (they hold the token).
        Warn("games service at " + url_ + ": " + why + "; trying again later");
        lastProblem_ = why;
    }
}

// Called for an answer that is neither a server error nor a 429. A refusal counts too, because it
// shows that the service is up. Clearing lastProblem_ lets the same trouble be logged again if it
// returns.
void RemoteGamesService::Reached() {
    backoffMs_ = 0;
    retryAt_ = {};
    lastProblem_.clear();
}

// ---- sign-in ------------------------------------------------------------------------------

void RemoteGamesService::Authenticate(std::function<void(bool)> done) {
    // Callers that ask during a sign-in join the same list, and FinishSignIn answers them together
    // with one result.
    if (done) signInCallbacks_.push_back(std::move(done));
    signInWanted_ = true;
    if (signedIn_) {
        // Already in: answered on a later frame, as any sign-in is.
        Request("GET", "/v1/health", {}, false, [this](const HttpResponse&) { FinishSignIn(true); });
        return;
    }
    if (!signInBusy_) StartSignIn();
}

void RemoteGamesService::StartSignIn() {
    // Stays set through the whole chain of requests, a new account after a failed check included,
    // until FinishSignIn clears it. No second sign-in can start in between.
    signInBusy_ = true;
    if (signInFails()) {
        // --games-service fail: the service is not asked, and the answer is no.
        Request("GET", "/v1/health", {}, false, [this](const HttpResponse&) { FinishSignIn(false); });
        return;
    }
    // A token means the account was made earlier and need only be checked.
    if (account_.token.empty()) CreateAccount();
    else VerifyAccount();
}

void RemoteGamesService::CreateAccount() {
    // The service names a new player itself unless the player chose a name already.
    Json body = Json::object();
    if (!account_.name.empty()) body["name"] = account_.name;
    Request("POST", "/v1/players", body.dump(), false, [this](const HttpResponse& r) {
        // Server errors and 429 are treated as passing trouble, like no answer at all: the account
        // is left as it is and the wait grows, but this sign-in still ends with false.
        if (!r.answered() || r.status >= 500 || r.status == 429) {
            Unreachable(r);
            FinishSignIn(false);
            return;
        }
        Reached();
        Json j = Parse(r.body);
        // The player id may be a number or text, while the token must be text.
        std::string player = IdOf(j, "player"), token = TextOf(j, "token");
        if (r.status != 201 && r.status != 200) {
            Warn("games service at " + url_ + " refused a new player: " + Refusal(r));
            FinishSignIn(false);
            return;
        }
        // Both are needed before the account is touched, so half an answer never replaces what is
        // there.
        if (player.empty() || token.empty()) {
            Warn("games service at " + url_ + ": expected {\"player\", \"token\"} for a new player");
            FinishSignIn(false);
            return;
        }
        account_.player = player;
        account_.token = token;
        // The service's name comes first, then the one the player chose, and a made-up one if
        // there is neither.
        if (auto name = TextOf(j, "name"); !name.empty()) account_.name = Shown(name, kMaxNameLength);
        if (account_.name.empty()) account_.name = NewName();
        // Saved before the callbacks hear of the sign-in, so that the token is already on disk
        // when they act on it.
        SaveAccount();
        FinishSignIn(true);
    });
}

void RemoteGamesService::VerifyAccount() {
    // Whether the service still knows the account, and by which name.
    Request("GET", "/v1/players/me", {}, true, [this](const HttpResponse& r) {
        if (!r.answered() || r.status >= 500 || r.status == 429) {
            Unreachable(r);
            FinishSignIn(false);
            return;
        }
        Reached();
        if (r.status == 401 || r.status == 403) {
            // The service no longer knows this account (its database was started afresh): make
            // a new one, keeping the name.
            account_.player.clear();
            account_.token.clear();
            CreateAccount();
            return;
        }
        if (r.ok())
            if (auto name = TextOf(Parse(r.body), "name"); !name.empty() && Shown(name, kMaxNameLength) != account_.name) {
                // The name is written only if the service's version differs, which spares the disk
                // a write at each start.
                account_.name = Shown(name, kMaxNameLength);
                SaveAccount();
            }
        FinishSignIn(true);
    });
}

void RemoteGamesService::FinishSignIn(bool ok) {
    // The flags are cleared before the callbacks run, so that a callback may ask for another
    // sign-in.
    signInBusy_ = false;
    signInWanted_ = false;
    // Skipped when the player is in already, so the unsent progress is not queued again for every
    // repeated Authenticate.
    if (ok && !signedIn_) {
        signedIn_ = true;
        SetSignedIn(true);
        QueueUnacknowledged();
    }
    // The list is moved out first: a callback that calls Authenticate adds to signInCallbacks_,
    // which would upset a loop running over that same list.
    auto callbacks = std::move(signInCallbacks_);
    signInCallbacks_.clear();
    for (auto& done : callbacks) done(ok);
}

void RemoteGamesService::SignOut() {
    // The account stays on this device: a sign-out only stops the reports and new runs.
    signedIn_ = false;
    // Runs already in the table still go out after this, since SendNextRun looks for a token and
    // not at signedIn_.
    LocalGamesService::SignOut();
}

// ---- achievements -------------------------------------------------------------------------

void RemoteGamesService::ReportProgress(const std::string& id, double progress, std::function<void(bool)> done) {
    // The local service records the progress and gets the caller's callback, so the game does not
    // wait for the network. What follows only queues a report.
    LocalGamesService::ReportProgress(id, progress, std::move(done));
    // Written as a negation so that a NaN is turned away too. Progress made while signed out is
    // picked up by QueueUnacknowledged at the next sign-in.
    if (!signedIn_ || !(progress > 0)) return;
    progress = std::min(progress, 100.0);
    const auto& ids = AchievementIds();
    if (std::find(ids.begin(), ids.end(), id) == ids.end()) return;
    auto acked = acknowledged_.find(id);
    if (acked != acknowledged_.end() && acked->second >= progress) return;
    // A new entry starts at 0 and a queued one never falls: 40 followed by 25 stays at 40. Many
    // reports between two sends thus become one request.
    double& queued = toReport_[id];
    queued = std::max(queued, progress);
}

// Compares the local progress with what the service confirmed and queues the difference. This
// covers progress from signed-out play and reports that a closed session never sent.
void RemoteGamesService::QueueUnacknowledged() {
    for (const auto& r : Reports()) {
        auto acked = acknowledged_.find(r.id);
        if (r.progress > 0 && (acked == acknowledged_.end() || acked->second < r.progress))
            toReport_[r.id] = std::max(toReport_[r.id], std::min(r.progress, 100.0));
    }
}

void RemoteGamesService::SendAchievement() {
    if (achievementBusy_ || toReport_.empty() || !signedIn_) return;
    // Copied out of the map, because the entry may be raised or removed before the answer comes.
    // One report is under way at a time.
    auto [id, progress] = *toReport_.begin();
    achievementBusy_ = true;
    Json body = {{"progress", progress}};
    Request("PUT", "/v1/achievements/" + PercentEncode(id), body.dump(), true,
            [this, id = id, progress = progress](const HttpResponse& r) {
                achievementBusy_ = false;
                if (!r.answered() || r.status >= 500 || r.status == 429) {
                    Unreachable(r);
                    return;
                }
                Reached();
                auto it = toReport_.find(id);
                // Progress raised meanwhile must stay queued: if 40 was sent and 60 reported
                // since, 60 <= 40 fails and the entry goes out again with 60. A refused report
                // also leaves the queue here, so it is not repeated at every tick.
                if (it != toReport_.end() && it->second <= progress) toReport_.erase(it);
                if (!r.ok()) {
                    Warn("games service at " + url_ + " refused progress on '" + Shown(id) + "': " + Refusal(r));
                    return;
                }
                // The maximum guards against lowering a higher confirmed value, here in memory and
                // below in the table.
                acknowledged_[id] = std::max(acknowledged_[id], progress);
                SqliteStmt q(store().handle(),
                             "INSERT INTO service_achievements(url, id, progress) VALUES(?1, ?2, ?3) "
                             "ON CONFLICT(url, id) DO UPDATE SET progress = max(progress, excluded.progress)");
                q.Bind(1, url_).Bind(2, id).Bind(3, progress).Step();
            });
}

// ---- runs ---------------------------------------------------------------------------------

void RemoteGamesService::ChooseNextRun(const std::string& mode) {
    // An unknown mode, and "ufo", leave the earlier choice standing.
    if (KnownMode(mode) && mode != "ufo") nextMode_ = mode;
}

void RemoteGamesService::FetchTicket(const std::string& mode) {
    // At most one ticket is held and one asked for per mode, which lets Tick and AwaitTicket call
    // this as often as they like.
    if (!signedIn_ || tickets_.count(mode) || ticketBusy_.count(mode)) return;
    ticketBusy_.insert(mode);
    Json body = {{"mode", mode}};
    Request("POST", "/v1/runs", body.dump(), true, [this, mode](const HttpResponse& r) {
        ticketBusy_.erase(mode);
        if (!r.answered() || r.status >= 500 || r.status == 429) {
            Unreachable(r);
            return;
        }
        Reached();
        Json j = Parse(r.body);
        IssuedRun t;
        t.run = IdOf(j, "run");
        auto seed = NumberOf(j, "seed");
        // The service may name the mode itself; the one asked for is used if it does not. The
        // ticket is filed under the mode asked for either way.
        t.mode = TextOf(j, "mode").empty() ? mode : TextOf(j, "mode");
        // The seed becomes unsigned below, so a negative one would turn into a huge number and is
        // refused here with the other incomplete answers.
        if (!r.ok() || t.run.empty() || !seed || *seed < 0) {
            Warn("games service at " + url_ + " issued no " + mode + " run: " +
                 (r.ok() ? std::string("expected {\"run\", \"seed\", \"mode\"}") : Refusal(r)));
            // Asked again after the usual wait, not at once.
            Unreachable(HttpResponse{r.status, {}, {}});
            return;
        }
        t.seed = static_cast<uint64_t>(*seed);
        tickets_[mode] = t;
    });
}

// Hands over the waiting ticket, or nothing, and asks for its successor at once so that the next
// run of this mode need not wait. Removing it keeps two runs from sharing one ticket.
std::optional<IssuedRun> RemoteGamesService::TakeTicket(const std::string& mode) {
    std::optional<IssuedRun> t;
    if (auto it = tickets_.find(mode); signedIn_ && it != tickets_.end()) {
        t = it->second;
        tickets_.erase(it);
    }
    FetchTicket(mode);
    return t;
}

bool RemoteGamesService::AwaitTicket(const std::string& mode, int ms) {
    // Blocks for about ms at most. Draining in slices of 20 ms lets callbacks run inside the loop,
    // so a sign-in under way can finish and the ticket request can follow within the same wait.
    const auto until = Clock::now() + std::chrono::milliseconds(ms);
    while (!HasTicket(mode) && Clock::now() < until) {
        // Without a sign-in done or under way no ticket can come, so the wait ends early.
        if (!signedIn_ && !signInBusy_) return false;
        if (signedIn_) FetchTicket(mode);
        if (!signedIn_ || ticketBusy_.count(mode)) http_->Drain(20);
        else return false;  // refused: the wait would change nothing
    }
    return HasTicket(mode);
}

void RemoteGamesService::RunStarted() {
    // Forgetting the last run's id keeps a late answer about it from appearing over the new run;
    // its row in the table is still updated.
    last_ = RunResult{};
    lastRun_.clear();
}

// For a run the caller already knows will not go out: it sets the result shown and writes nothing
// to the table.
void RemoteGamesService::RunNotSent(const std::string& reason, long long localScore) {
    last_ = RunResult{};
    last_.state = RunResult::State::Unsent;
    last_.reason = reason;
    last_.score = localScore;
    lastRun_.clear();
}

void RemoteGamesService::RunEnded(const std::optional<IssuedRun>& ticket, const std::string& recording,
                                  long long localScore, bool assisted) {
    // The result starts afresh and the reasons not to send are tried in turn: assist, no ticket,
    // too large. A run that passes them is queued in the table and goes out from a later Tick.
    last_ = RunResult{};
    last_.mode = ticket ? ticket->mode : std::string();
    last_.score = localScore;
    lastRun_.clear();
    if (assisted) {
        last_.state = RunResult::State::Unsent;
        last_.reason = "assist was on";
        return;
    }
    if (!ticket) {
        last_.state = RunResult::State::Unsent;
        last_.reason = signedIn_ ? "the service was out of reach when it began" : "not signed in";
        return;
    }
    if (recording.size() > kMaxRecordingBytes) {
        last_.state = RunResult::State::Unsent;
        last_.reason = "the run is too long to check";
        return;
    }
    // A run id already present for this service keeps its first row, so reporting the same run
    // twice does not replace its recording or state.
    SqliteStmt q(store().handle(),
                 "INSERT OR IGNORE INTO service_runs(url, run, mode, recording, local_score, state, score, rank, "
                 "reason, made) VALUES(?1, ?2, ?3, ?4, ?5, 'queued', 0, 0, '', ?6)");
    // The time comes from here: the browser's SQLite is built without its date functions.
    q.Bind(1, url_).Bind(2, ticket->run).Bind(3, ticket->mode).Bind(4, recording).Bind(5, localScore)
        .Bind(6, static_cast<long long>(std::time(nullptr)));
    if (q.Step() != SQLITE_DONE) {
        // The disk refused it: it can still go now, but would not outlive the session.
        WarnStoreOnce(sqlite3_errmsg(store().handle()));
        pendingInMemory_[ticket->run] = {ticket->mode, recording, localScore};
    }
    // Tells RunsIn that its cached rows are out of date. Without it the new run would not be found
    // by SendNextRun.
    ++runsVersion_;
    lastRun_ = ticket->run;
    last_.state = RunResult::State::Waiting;
}

int RemoteGamesService::waitingRuns() const {
    // Counts the runs with no final answer yet, whether still here or already being checked.
    return static_cast<int>(RunsIn("queued").size() + RunsIn("sent").size());
}

std::optional<RemoteGamesService::StoredRun> RemoteGamesService::LoadRun(const std::string& run) const {
    SqliteStmt q(store().handle(),
                 "SELECT run, mode, state, reason, local_score, score, rank FROM service_runs WHERE url = ?1 AND run = ?2");
    q.Bind(1, url_).Bind(2, run);
    if (q.Step() != SQLITE_ROW) {
        // A run the table could not take is found in memory instead and counts as queued.
        if (auto it = pendingInMemory_.find(run); it != pendingInMemory_.end())
            return StoredRun{run, it->second.mode, "queued", "", it->second.localScore, 0, 0};
        return std::nullopt;
    }
    return StoredRun{q.Text(0), q.Text(1), q.Text(2), q.Text(3), q.Int(4), q.Int(5), static_cast<int>(q.Int(6))};
}

std::vector<RemoteGamesService::StoredRun> RemoteGamesService::RunsIn(const char* state) const {
    // Asked every frame: the rows are read again only after they changed.
    if (cachedVersion_ != runsVersion_) {
        cachedRuns_.clear();
        // The oldest run comes first. The made column counts whole seconds, so rowid settles the
        // order of runs stored within the same second.
        SqliteStmt q(store().handle(),
                     "SELECT run, mode, state, reason, local_score, score, rank FROM service_runs "
                     "WHERE url = ?1 AND state IN ('queued', 'sent') ORDER BY made, rowid");
        q.Bind(1, url_);
        while (q.Step() == SQLITE_ROW)
            cachedRuns_.push_back(
                {q.Text(0), q.Text(1), q.Text(2), q.Text(3), q.Int(4), q.Int(5), static_cast<int>(q.Int(6))});
        cachedVersion_ = runsVersion_;
    }
    std::vector<StoredRun> out;
    for (const auto& r : cachedRuns_)
        if (r.state == state) out.push_back(r);
    // Runs held in memory have no row, so they are added here, after the stored ones.
    if (std::string(state) == "queued")
        for (auto& [run, p] : pendingInMemory_) out.push_back({run, p.mode, "queued", "", p.localScore, 0, 0});
    return out;
}

std::string RemoteGamesService::Recording(const std::string& run) const {
    // Memory is tried first, since a run kept there is one whose row could not be written.
    if (auto it = pendingInMemory_.find(run); it != pendingInMemory_.end()) return it->second.recording;
    SqliteStmt q(store().handle(), "SELECT recording FROM service_runs WHERE url = ?1 AND run = ?2");
    q.Bind(1, url_).Bind(2, run);
    return q.Step() == SQLITE_ROW ? q.Text(0) : std::string();
}

void RemoteGamesService::UpdateRun(const StoredRun& r) {
    if (auto it = pendingInMemory_.find(r.run); it != pendingInMemory_.end()) {
        if (r.state == "queued") return;
        pendingInMemory_.erase(it);
    }
    // Once the service has the run its recording is no longer needed here.
    SqliteStmt q(store().handle(),
                 "UPDATE service_runs SET state = ?3, score = ?4, rank = ?5, reason = ?6, "
                 "recording = CASE WHEN ?3 = 'queued' THEN recording ELSE NULL END WHERE url = ?1 AND run = ?2");
    q.Bind(1, url_).Bind(2, r.run).Bind(3, r.state).Bind(4, r.score).Bind(5, static_cast<long long>(r.rank))
        .Bind(6, r.reason);
    q.Step();
    ++runsVersion_;
    if (Answered(r.state)) {
        // Keeps the 50 newest answered runs of this service: with 53, the three oldest go. Queued
        // and sent runs are outside the condition and are not pruned.
        SqliteStmt prune(store().handle(),
                         "DELETE FROM service_runs WHERE url = ?1 AND state IN ('verified', 'rejected') AND rowid NOT IN "
                         "(SELECT rowid FROM service_runs WHERE url = ?1 AND state IN ('verified', 'rejected') "
                         "ORDER BY made DESC, rowid DESC LIMIT ?2)");
        prune.Bind(1, url_).Bind(2, static_cast<long long>(kKeptAnsweredRuns)).Step();
    }
    // Answers to older runs change the table alone; the result on show follows the run that ended
    // last.
    if (r.run == lastRun_) ShowRun(r.run);
}

void RemoteGamesService::ShowRun(const std::string& run) {
    auto r = LoadRun(run);
    if (!r) return;
    last_.mode = r->mode;
    last_.reason = r->reason;
    last_.rank = r->rank;
    // The service's score counts once the run is verified. In the other states the score the game
    // computed itself is shown.
    last_.score = r->state == "verified" ? r->score : r->localScore;
    if (r->state == "queued") last_.state = RunResult::State::Waiting;
    else if (r->state == "sent") last_.state = RunResult::State::Checking;
    else if (r->state == "verified") last_.state = RunResult::State::Verified;
    else last_.state = RunResult::State::Rejected;
}

void RemoteGamesService::SendNextRun() {
    // One recording is sent at a time. The token is the condition here, so runs left from before
    // can go out without a sign-in in this session.
    if (runBusy_ || account_.token.empty()) return;
    auto queued = RunsIn("queued");
    if (queued.empty()) return;
    // A copy that the callback carries along and changes, because the cached list may be rebuilt
    // before the answer arrives.
    StoredRun run = queued.front();
    std::string recording = Recording(run.run);
    runBusy_ = true;
    Request("POST", "/v1/runs/" + PercentEncode(run.run) + "/replay", std::move(recording), true,
            [this, run](const HttpResponse& a) mutable {
                runBusy_ = false;
                // The row is not touched, so the run stays queued and is sent again once the wait
                // is over.
                if (!a.answered() || a.status >= 500 || a.status == 429) {
                    Unreachable(a);
                    return;
                }
                Reached();
                if (a.ok() || a.status == 409) {
                    // 409: the service has this run already (an earlier answer got lost on the
                    // way): what became of it is asked like any other.
                    run.state = "sent";
                } else {
                    // Another refusal is taken as final: the run leaves the queue and does not
                    // block those behind it.
                    run.state = "rejected";
                    run.reason = Refusal(a);
                }
                UpdateRun(run);
            },
            "text/plain");
}

void RemoteGamesService::AskStatus(const std::string& id) {
    // One question per run at a time, so a slow answer does not meet a second request from the
    // next round.
    if (statusBusy_.count(id)) return;
    statusBusy_.insert(id);
    Request("GET", "/v1/runs/" + PercentEncode(id), {}, true, [this, id](const HttpResponse& a) {
        statusBusy_.erase(id);
        if (!a.answered() || a.status >= 500 || a.status == 429) {
            Unreachable(a);
            return;
        }
        Reached();
        // Read afresh, since the row may have changed while the request was under way. A run no
        // longer known needs no update.
        auto run = LoadRun(id);
        if (!run) return;
        Json j = Parse(a.body);
        std::string status = TextOf(j, "status");
        // A refusal of the question itself also ends the run as rejected, with the service's
        // reason, instead of asking for ever.
        if (!a.ok()) {
            run->state = "rejected";
            run->reason = Refusal(a);
        } else if (status == "verified") {
            long long score = NumberOf(j, "score").value_or(0);
            // A verified answer with a rank settles the run at once. Without one AskRank fetches
            // it and stores the outcome, which is why this path leaves before UpdateRun.
            if (auto rank = NumberOf(j, "rank")) {
                run->state = "verified";
                run->score = score;
                run->rank = static_cast<int>(*rank);
            } else {
                // Where the run puts the player is asked next; until then it shows as checking.
                AskRank(*run, score);
                return;
            }
        } else if (status == "rejected") {
            run->state = "rejected";
            run->reason = TextOf(j, "reason").empty() ? "the service could not replay it" : Shown(TextOf(j, "reason"));
        } else {
            return;  // pending: asked again later
        }
        UpdateRun(*run);
    });
}

void RemoteGamesService::AskRank(StoredRun run, long long score) {
    // AskStatus has just taken the id out of the set; putting it back stops the next round from
    // asking about this run while its rank is on the way. After a failed request the run is still
    // "sent", so that round starts over.
    statusBusy_.insert(run.run);
    Request("GET", "/v1/boards/" + run.mode + "/me", {}, true, [this, run, score](const HttpResponse& a) mutable {
        statusBusy_.erase(run.run);
        if (!a.answered() || a.status >= 500 || a.status == 429) {
            Unreachable(a);
            return;
        }
        Reached();
        run.state = "verified";
        run.score = score;
        // The verdict is already known, so a refused rank request still leaves the run verified,
        // with rank 0 for unknown.
        run.rank = a.ok() ? static_cast<int>(NumberOf(Parse(a.body), "rank").value_or(0)) : 0;
        UpdateRun(run);
    });
}

// ---- boards -------------------------------------------------------------------------------

void RemoteGamesService::RefreshBoard(const std::string& mode) {
    if (!KnownMode(mode)) return;
    BoardState& b = boards_[mode];
    if (b.busy) return;
    b.busy = true;
    // A board that was loaded before stays on show while its successor is fetched; other states
    // change to loading.
    if (b.view.state != BoardView::State::Ready) b.view.state = BoardView::State::Loading;
    Request("GET", "/v1/boards/" + mode + "?limit=" + std::to_string(kBoardLimit), {}, false,
            [this, mode](const HttpResponse& a) {
                BoardState& b = boards_[mode];
                // A failed board is noted in its own view and does not lengthen the wait that the
                // other requests share. Rows loaded earlier stay in the view.
                if (!a.ok()) {
                    b.busy = false;
                    b.view.state = BoardView::State::Unreachable;
                    b.view.note = a.answered() ? Refusal(a) : a.error;
                    return;
                }
                Json j = Parse(a.body);
                std::vector<BoardEntry> entries;
                // An answer without a list of entries gives an empty board, not an error.
                if (j.is_object() && j.contains("entries") && j["entries"].is_array()) {
                    for (auto& e : j["entries"]) {
                        if (entries.size() >= static_cast<size_t>(kBoardLimit)) break;
                        BoardEntry row;
                        row.rank = static_cast<int>(NumberOf(e, "rank").value_or(0));
                        row.name = Shown(TextOf(e, "name"), kMaxNameLength);
                        row.score = NumberOf(e, "score").value_or(0);
                        row.run = IdOf(e, "run");
                        row.verified = true;  // the service boards only the scores it computed itself
                        // A row is this player's if its run is in this device's table. Runs pruned
                        // there, or made elsewhere, can still be marked by rank and score further
                        // down.
                        row.mine = LoadRun(row.run).has_value();
                        entries.push_back(std::move(row));
                    }
                }
                b.view.entries = std::move(entries);
                b.view.note.clear();
                // Signed out, the board is finished here. Otherwise busy stays set until the
                // second answer, so no refresh can overlap the pair of requests.
                if (!signedIn_) {
                    b.busy = false;
                    b.view.state = BoardView::State::Ready;
                    return;
                }
                Request("GET", "/v1/boards/" + mode + "/me", {}, true, [this, mode](const HttpResponse& me) {
                    BoardState& b = boards_[mode];
                    b.busy = false;
                    b.view.state = BoardView::State::Ready;
                    // The rows are already in place, so a failed second request leaves a usable
                    // board that merely lacks fresh figures for this player.
                    if (!me.ok()) return;
                    Json m = Parse(me.body);
                    b.view.myRank = static_cast<int>(NumberOf(m, "rank").value_or(0));
                    b.view.myScore = NumberOf(m, "score").value_or(0);
                    // Both rank and score must match, so a row that only shares the player's rank
                    // or only the score is not marked by mistake.
                    for (auto& row : b.view.entries)
                        if (row.rank == b.view.myRank && row.score == b.view.myScore) row.mine = true;
                });
            });
}

BoardView RemoteGamesService::Board(const std::string& mode) const {
    // Works on a copy, so the waiting runs added below never get into the stored view and cannot
    // pile up from call to call. A board not asked for yet shows as loading.
    BoardView view;
    if (auto it = boards_.find(mode); it != boards_.end()) view = it->second.view;
    else view.state = BoardView::State::Loading;
    // This player's runs that the service has not ranked yet follow the board, unmarked.
    for (const char* state : {"queued", "sent"})
        for (const auto& r : RunsIn(state))
            if (r.mode == mode) {
                BoardEntry row;
                row.name = account_.name.empty() ? "You" : account_.name;
                row.score = r.localScore;
                row.run = r.run;
                row.mine = true;
                view.entries.push_back(row);
            }
    return view;
}

std::string RemoteGamesService::SetPlayerName(const std::string& name) {
    // The returned text covers only what can be checked at once, and empty means accepted. What
    // the service says arrives later in nameNote_.
    if (auto why = NameProblem(name); !why.empty()) return why;
    if (account_.token.empty()) {
        // Made with this name at the first contact.
        account_.name = name;
        return {};
    }
    Json body = {{"name", name}};
    Request("PUT", "/v1/players/me", body.dump(), true, [this, name](const HttpResponse& r) {
        if (!r.answered() || r.status >= 500 || r.status == 429) {
            Unreachable(r);
            nameNote_ = "the name could not be sent; try again later";
            return;
        }
        Reached();
        if (!r.ok()) {
            nameNote_ = Refusal(r);
            return;
        }
        nameNote_.clear();
        std::string given = TextOf(Parse(r.body), "name");
        // The service may alter the name, and its version is kept over the one asked for.
        account_.name = given.empty() ? name : Shown(given, kMaxNameLength);
        SaveAccount();
    });
    return {};
}

// ---- every frame --------------------------------------------------------------------------

void RemoteGamesService::Tick() {
    LocalGamesService::Tick();
    // Answers are delivered before the wait is looked at, so requests already under way finish
    // during it, and an answer arriving now can end or extend it for this very tick.
    http_->Poll();
    if (!Due()) return;
    if (signedIn_) {
        // A ticket for each mode is fetched ahead, so a run can begin without waiting for the
        // network. FetchTicket ignores modes that have one or have asked.
        for (const char* mode : kModes) FetchTicket(mode);
        SendAchievement();
    }
    // Outside the sign-in test on purpose: an account with a token is enough to send runs that
    // wait.
    SendNextRun();
    if (Clock::now() >= nextStatusAt_) {
        // The next round is set before asking, so checks keep at least statusPollMs between them
        // however fast the frames come.
        nextStatusAt_ = Clock::now() + std::chrono::milliseconds(timing_.statusPollMs);
        for (const auto& r : RunsIn("sent")) AskStatus(r.run);
    }
}

}  // namespace sky

// The settings store: an in-memory map of integers that mirrors the `settings` table of
// settings.db. Reads never touch the disk after opening. A write goes into the map and into a
// list of unsaved writes, which is saved at once (outside a batch) in one transaction; when the
// file refuses it, the list is kept and tried again later, and once more when the store closes.
// Nothing here throws, and a file that is only busy, read-only or on a full disk is never
// replaced: the game plays on with what it could read and says so once on stderr.
#include "platform/core/settings_store.h"

#include <sqlite3.h>
#include <sys/stat.h>

#include <cstdio>
#include <iostream>
#include <limits>
#include <string_view>
#include <system_error>

#include "platform/core/safe_input.h"

namespace sky {

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// How long opening waits for another program's lock, and the last save at exit.
constexpr int kPatientMs = 3000;
// During play a locked file must not hold up a frame.
constexpr int kPlayMs = 10;
constexpr auto kRetryPause = std::chrono::seconds(1);

std::string Quoted(const fs::path& p) { return "'" + Excerpt(p.string(), 200) + "'"; }

int Exec(sqlite3* db, const char* sql, std::string* err = nullptr) {
    char* msg = nullptr;
    int rc = sqlite3_exec(db, sql, nullptr, nullptr, &msg);
    if (rc != SQLITE_OK && err) *err = msg ? msg : sqlite3_errstr(rc);
    sqlite3_free(msg);
    return rc;
}

bool IsCorruption(int rc) {
    int primary = rc & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

bool IsBusy(int rc) {
    int primary = rc & 0xff;
    return primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
}

enum class Health { Good, Corrupt, Busy, Failed };

// Runs the quick check. Only SQLite's own verdict (corrupt, not a database, or rows other than
// "ok") counts as a broken file; a lock, a refused read or a full disk says nothing about it.
Health CheckIntegrity(sqlite3* db, std::string& why) {
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &stmt, nullptr);
    if (rc != SQLITE_OK) {
        why = sqlite3_errmsg(db);
        sqlite3_finalize(stmt);
        return IsCorruption(rc) ? Health::Corrupt : IsBusy(rc) ? Health::Busy : Health::Failed;
    }
    std::string problem;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
        std::string_view row = text ? text : "";
        if (row != "ok" && problem.empty()) problem = std::string(row);
    }
    sqlite3_finalize(stmt);
    if (!problem.empty()) {
        why = problem;
        return Health::Corrupt;
    }
    if (rc == SQLITE_DONE) return Health::Good;
    why = sqlite3_errmsg(db);
    rc = sqlite3_extended_errcode(db);
    return IsCorruption(rc) ? Health::Corrupt : IsBusy(rc) ? Health::Busy : Health::Failed;
}

// A name beside `file` that no existing file has: settings.db.broken-<unix time>[-n].
fs::path BrokenName(const fs::path& file) {
    long long now = std::chrono::duration_cast<std::chrono::seconds>(
                        std::chrono::system_clock::now().time_since_epoch())
                        .count();
    std::string base = file.string() + ".broken-" + std::to_string(now);
    fs::path candidate = base;
    std::error_code ec;
    for (int n = 1; fs::exists(fs::symlink_status(candidate, ec)); ++n) candidate = base + "-" + std::to_string(n);
    return candidate;
}

// Moves a corrupt database and its write-ahead log aside. Returns the new name of the
// database, or an empty path when it could not be moved.
fs::path MoveAside(const fs::path& file, std::string& why) {
    fs::path target = BrokenName(file);
    std::error_code ec;
    fs::rename(file, target, ec);
    if (ec) {
        why = ec.message();
        return {};
    }
    // A stale log must not be replayed into the fresh database; the shared-memory index is
    // rebuilt from the log, so it goes with it.
    for (const char* suffix : {"-wal", "-shm"}) {
        fs::path side = file.string() + suffix;
        if (fs::exists(fs::symlink_status(side, ec))) fs::rename(side, target.string() + suffix, ec);
    }
    return target;
}

// What keeps `file` (or its log and index) from being opened as the store: a symbolic link or
// something that is not a regular file. Empty when it may be opened.
std::string Unopenable(const fs::path& file) {
    for (const char* suffix : {"", "-wal", "-shm"}) {
        fs::path p = file.string() + suffix;
        struct stat st {};
        if (::lstat(p.c_str(), &st) != 0) continue;  // absent: SQLite makes it
        if (S_ISLNK(st.st_mode)) return "settings file " + Quoted(p) + " is a symbolic link";
        if (!S_ISREG(st.st_mode)) return "settings file " + Quoted(p) + " is not a regular file";
    }
    return {};
}

sqlite3* OpenFile(const fs::path& file, int flags, std::string& why) {
    sqlite3* db = nullptr;
    // NOFOLLOW: a link put in place of the file must not lead SQLite to write somewhere else.
    int rc = sqlite3_open_v2(file.c_str(), &db, flags | SQLITE_OPEN_NOFOLLOW, nullptr);
    if (rc != SQLITE_OK) {
        why = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
        sqlite3_close_v2(db);
        return nullptr;
    }
    sqlite3_extended_result_codes(db, 1);
    sqlite3_busy_timeout(db, kPatientMs);
    return db;
}

// "file:" URI of a path, for SQLite's read-only and immutable opening modes.
std::string FileUri(const fs::path& p, const char* query) {
    static const char* hex = "0123456789ABCDEF";
    std::string uri = "file:";
    for (unsigned char c : p.string()) {
        if (isalnum(c) || c == '/' || c == '.' || c == '_' || c == '-' || c == '~') {
            uri += static_cast<char>(c);
        } else {
            uri += '%';
            uri += hex[c >> 4];
            uri += hex[c & 0xF];
        }
    }
    return uri + "?" + query;
}

}  // namespace

SettingsStore::SettingsStore(const fs::path& dataDir, bool quiet) : quiet_(quiet) {
    // No folder asked for: a store for this session only (tests, throwaway runs).
    if (dataDir.empty()) {
        loaded_ = true;
        return;
    }

    std::error_code ec;
    fs::create_directories(dataDir, ec);
    if (ec || !fs::is_directory(dataDir, ec)) {
        Warn("cannot use data folder " + Quoted(dataDir) + " (" + (ec ? ec.message() : std::string("not a folder")) +
             "); settings are kept for this session only");
        loaded_ = true;
        return;
    }
    file_ = dataDir / "settings.db";

    std::string why;
    switch (Open(why)) {
    case Opened::Ok:
    case Opened::Refused: break;
    case Opened::Locked:
        faulted_ = true;
        Warn("settings file " + Quoted(file_) + " is locked by another program (" + Excerpt(why) + "); playing " +
             (cache_.empty() ? "without its values" : "with the values that could be read") +
             " and saving this session's changes once it is free");
        break;
    case Opened::Unwritable:
        faulted_ = true;
        Warn("cannot write settings file " + Quoted(file_) + " (" + Excerpt(why) +
             "); playing with its values, keeping this session's changes in memory and trying again");
        break;
    case Opened::Unreadable:
        faulted_ = true;
        Warn("cannot read settings file " + Quoted(file_) + " (" + Excerpt(why) +
             "); playing without its values, keeping this session's changes in memory and trying again");
        break;
    }
}

SettingsStore::~SettingsStore() {
    if (!pending_.empty() && !TryFlush(true))
        Warn("could not save settings to " + Quoted(file_) + " (" + Excerpt(lastWhy_) +
             "); this session's changes are lost");
    Close();
}

void SettingsStore::Warn(const std::string& line) const {
    if (!quiet_) std::cerr << "skyhen: " << line << '\n';
}

void SettingsStore::Fault(const std::string& line) {
    if (faulted_) return;
    faulted_ = true;
    Warn(line);
}

void SettingsStore::Close() {
    for (sqlite3_stmt** s : {&setStmt_, &raiseStmt_, &deleteStmt_}) {
        sqlite3_finalize(*s);
        *s = nullptr;
    }
    if (!db_) return;
    if (!sqlite3_get_autocommit(db_)) Exec(db_, "ROLLBACK");
    sqlite3_close_v2(db_);
    db_ = nullptr;
}

SettingsStore::Opened SettingsStore::Open(std::string& why) {
    if (std::string link = Unopenable(file_); !link.empty()) {
        Warn(link + "; not following it: settings are kept for this session only, and nothing is written there");
        refused_ = true;
        loaded_ = true;
        return Opened::Refused;
    }
    sqlite3* db = OpenFile(file_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, why);
    if (!db) return ReadOnlyFallback() ? Opened::Unwritable : Opened::Unreadable;

    std::string problem;
    Health health = CheckIntegrity(db, problem);
    if (health == Health::Corrupt) {
        sqlite3_close_v2(db);
        std::string moveWhy;
        fs::path aside = MoveAside(file_, moveWhy);
        if (aside.empty()) {
            why = "not a usable database: " + problem + "; could not move it aside: " + moveWhy;
            refused_ = true;
            Warn("settings file " + Quoted(file_) + " is not a usable database (" + Excerpt(problem) +
                 ") and could not be moved aside (" + moveWhy + "); settings are kept for this session only");
            return Opened::Refused;
        }
        Warn("settings file " + Quoted(file_) + " is not a usable database (" + Excerpt(problem) + "); moved it to " +
             Quoted(aside) + " and started fresh settings");
        db = OpenFile(file_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, why);
        if (!db) return Opened::Unreadable;
        health = CheckIntegrity(db, problem);
    }
    if (health != Health::Good) {
        why = problem;
        sqlite3_close_v2(db);
        bool read = ReadOnlyFallback();
        if (health == Health::Busy) return Opened::Locked;
        return read ? Opened::Unwritable : Opened::Unreadable;
    }

    // WAL keeps each write cheap and survives a killed process; NORMAL sync is enough with it.
    // Either may be refused (read-only file, odd file system): the store still works.
    Exec(db, "PRAGMA journal_mode=WAL");
    Exec(db, "PRAGMA synchronous=NORMAL");
    std::string createWhy;
    Exec(db, "CREATE TABLE IF NOT EXISTS settings(key TEXT PRIMARY KEY, value INTEGER NOT NULL)", &createWhy);
    if (!ReadValues(db, why)) {
        bool busy = IsBusy(sqlite3_extended_errcode(db));
        if (!createWhy.empty()) why = createWhy;
        sqlite3_close_v2(db);
        bool read = ReadOnlyFallback();
        if (busy) return Opened::Locked;
        return read ? Opened::Unwritable : Opened::Unreadable;
    }
    if (sqlite3_db_readonly(db, "main") == 1) {
        // Readable, not writable: keep the values, reopen when there is something to save.
        why = "the file is read-only";
        sqlite3_close_v2(db);
        return Opened::Unwritable;
    }
    db_ = db;
    sqlite3_busy_timeout(db_, kPlayMs);
    return Opened::Ok;
}

bool SettingsStore::ReadValues(sqlite3* db, std::string& why) {
    sqlite3_stmt* all = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT key, value FROM settings", -1, &all, nullptr) != SQLITE_OK) {
        why = sqlite3_errmsg(db);
        sqlite3_finalize(all);
        return false;
    }
    std::map<std::string, int> read;
    std::vector<std::string> bad;
    int rc;
    while ((rc = sqlite3_step(all)) == SQLITE_ROW) {
        auto* k = static_cast<const char*>(sqlite3_column_blob(all, 0));
        if (!k) continue;  // a row with no key cannot be asked for
        std::string key(k, static_cast<size_t>(sqlite3_column_bytes(all, 0)));
        const char* wrong = nullptr;
        std::string shown;
        switch (sqlite3_column_type(all, 1)) {
        case SQLITE_INTEGER: {
            sqlite3_int64 v = sqlite3_column_int64(all, 1);
            if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) {
                shown = std::to_string(v) + ", beyond 32 bits";
                wrong = "";
            } else {
                read[key] = static_cast<int>(v);
            }
            break;
        }
        case SQLITE_FLOAT: wrong = "a fraction"; break;
        case SQLITE_TEXT: wrong = "text"; break;
        case SQLITE_BLOB: wrong = "bytes"; break;
        default: wrong = "empty"; break;
        }
        if (wrong) {
            if (shown.empty()) shown = wrong;
            if (unusable_.insert(key).second) bad.push_back("'" + Excerpt(key, 40) + "' (" + shown + ")");
        }
    }
    sqlite3_finalize(all);
    if (rc != SQLITE_DONE) {
        why = sqlite3_errmsg(db);
        return false;
    }
    // What this session wrote before the file could be read stays; a counter keeps the higher.
    for (auto& [key, v] : read) {
        auto p = pending_.find(key);
        if (p == pending_.end()) cache_[key] = v;
        else if (p->second.raise && p->second.value && *p->second.value < v) cache_[key] = v;
    }
    for (const std::string& key : unusable_) {
        pending_.erase(key);
        cache_.erase(key);
    }
    if (!bad.empty()) {
        std::string list;
        for (size_t i = 0; i < bad.size() && i < 5; ++i) list += (i ? ", " : "") + bad[i];
        if (bad.size() > 5) list += " and " + std::to_string(bad.size() - 5) + " more";
        bool many = bad.size() > 1;
        Warn("settings file " + Quoted(file_) + ": the value" + (many ? "s" : "") + " of " + list +
             (many ? " are not 32-bit whole numbers" : " is not a 32-bit whole number") +
             "; left in the file, and the game uses its own default" + (many ? "s" : "") + " instead");
    }
    loaded_ = true;
    return true;
}

bool SettingsStore::ReadOnlyFallback() {
    // First as a reader that respects locks and the log; then, if even that is refused (no
    // index can be made in a read-only folder), the main file as it stands.
    for (const char* query : {"mode=ro", "mode=ro&immutable=1"}) {
        std::string ignored;
        sqlite3* db = OpenFile(FileUri(file_, query), SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, ignored);
        if (!db) continue;
        sqlite3_busy_timeout(db, 200);
        std::string readWhy;
        bool ok = ReadValues(db, readWhy);
        sqlite3_close_v2(db);
        if (ok) {
            // Provisional: the file is read again, and merged, once it can be opened properly.
            loaded_ = false;
            return true;
        }
    }
    return false;
}

int SettingsStore::Get(const std::string& key, int defaultValue) const {
    auto it = cache_.find(key);
    return it == cache_.end() ? defaultValue : it->second;
}

bool SettingsStore::Has(const std::string& key) const { return cache_.count(key) != 0; }

void SettingsStore::Set(const std::string& key, int value) { Write(key, value, false); }

void SettingsStore::Raise(const std::string& key, int value) { Write(key, value, true); }

void SettingsStore::Delete(const std::string& key) { Write(key, std::nullopt, false); }

void SettingsStore::Write(const std::string& key, std::optional<int> value, bool raise) {
    auto it = cache_.find(key);
    if (value) {
        if (it != cache_.end() && (it->second == *value || (raise && it->second > *value))) return;
        cache_[key] = *value;
    } else {
        if (it == cache_.end() && loaded_) return;
        if (it != cache_.end()) cache_.erase(it);
    }
    // A value the game cannot read is left in the file; the session keeps its own.
    if (file_.empty() || refused_ || unusable_.count(key)) return;
    pending_[key] = Pending{value, raise};
    if (batchDepth_ == 0) TryFlush(false);
}

void SettingsStore::BeginBatch() { ++batchDepth_; }

void SettingsStore::EndBatch() {
    if (batchDepth_ == 0) return;  // unbalanced call: nothing is open
    if (--batchDepth_ == 0 && !pending_.empty()) TryFlush(false);
}

bool SettingsStore::Flush(bool waitForLock) { return TryFlush(waitForLock, true); }

bool SettingsStore::TryFlush(bool patient, bool ignorePause) {
    if (pending_.empty() || file_.empty() || refused_) return true;
    auto now = Clock::now();
    if (!patient && !ignorePause && now < retryAfter_) return false;
    retryAfter_ = now + kRetryPause;  // cleared again when this try succeeds

    if (!db_) {
        std::string why;
        Opened o = Open(why);
        if (o == Opened::Refused) return pending_.empty();
        if (o != Opened::Ok) {
            lastWhy_ = why;
            Fault("could not save settings to " + Quoted(file_) + " (" + Excerpt(why) +
                  "); keeping this session's changes in memory and trying again");
            return false;
        }
        if (pending_.empty()) {  // everything held was already in the file
            retryAfter_ = {};
            return true;
        }
    }
    sqlite3_busy_timeout(db_, patient ? kPatientMs : kPlayMs);

    auto prepare = [this](sqlite3_stmt*& s, const char* sql) {
        if (!s) sqlite3_prepare_v2(db_, sql, -1, &s, nullptr);
        return s;
    };
    int rc = Exec(db_, "BEGIN IMMEDIATE");
    long written = 0;
    for (auto it = pending_.begin(); rc == SQLITE_OK && it != pending_.end(); ++it) {
        const auto& [key, p] = *it;
        sqlite3_stmt* s =
            !p.value ? prepare(deleteStmt_, "DELETE FROM settings WHERE key = ?1")
            : p.raise ? prepare(raiseStmt_,
                                "INSERT INTO settings(key, value) VALUES(?1, ?2) "
                                "ON CONFLICT(key) DO UPDATE SET value = max(value, excluded.value)")
                      : prepare(setStmt_,
                                "INSERT INTO settings(key, value) VALUES(?1, ?2) "
                                "ON CONFLICT(key) DO UPDATE SET value = excluded.value");
        if (!s) {
            rc = sqlite3_errcode(db_);
            break;
        }
        sqlite3_bind_text(s, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
        if (p.value) sqlite3_bind_int(s, 2, *p.value);
        rc = sqlite3_step(s);
        if (rc == SQLITE_DONE) {
            written += sqlite3_changes(db_);
            rc = SQLITE_OK;
        }
        sqlite3_reset(s);
        sqlite3_clear_bindings(s);
    }
    std::string why;
    if (rc == SQLITE_OK) rc = Exec(db_, "COMMIT", &why);
    else why = sqlite3_errmsg(db_);
    if (rc != SQLITE_OK) {
        if (!sqlite3_get_autocommit(db_)) Exec(db_, "ROLLBACK");
        lastWhy_ = why;
        int primary = rc & 0xff;
        // A file that went read-only or away is opened afresh on the next try.
        if (primary == SQLITE_READONLY || primary == SQLITE_CANTOPEN || primary == SQLITE_IOERR) Close();
        Fault("could not save settings to " + Quoted(file_) + " (" + Excerpt(why) +
              "); keeping this session's changes in memory and trying again");
        return false;
    }
    writes_ += written;
    pending_.clear();
    retryAfter_ = {};
    if (faulted_) {
        faulted_ = false;
        Warn("settings saved to " + Quoted(file_) + " after all; nothing was lost");
    }
    return true;
}

std::vector<std::pair<std::string, int>> SettingsStore::All() const {
    return {cache_.begin(), cache_.end()};
}

}  // namespace sky

// The settings store: an in-memory map of integers that mirrors the `settings` table of
// settings.db. Reads never touch the disk after opening; a write goes to SQLite only when the
// value changes. Nothing here throws: whatever goes wrong with the file, the game keeps its
// values for the session and says so once on stderr.
#include "platform/core/settings_store.h"

#include <sqlite3.h>

#include <chrono>
#include <cstdio>
#include <iostream>
#include <string_view>
#include <system_error>

namespace sky {

namespace {

namespace fs = std::filesystem;

void Warn(bool quiet, const std::string& line) {
    if (!quiet) std::cerr << "skyhen: " << line << '\n';
}

// Runs statements without results; returns SQLITE_OK or the error code, `err` filled.
int Exec(sqlite3* db, const char* sql, std::string* err = nullptr) {
    char* msg = nullptr;
    int rc = sqlite3_exec(db, sql, nullptr, nullptr, &msg);
    if (rc != SQLITE_OK && err) *err = msg ? msg : sqlite3_errstr(rc);
    sqlite3_free(msg);
    return rc;
}

// A prepared statement that finalizes itself.
class Statement {
public:
    Statement(sqlite3* db, const char* sql) {
        if (sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr) != SQLITE_OK) stmt_ = nullptr;
    }
    ~Statement() { sqlite3_finalize(stmt_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    explicit operator bool() const { return stmt_ != nullptr; }
    sqlite3_stmt* get() const { return stmt_; }
    void bind(int i, const std::string& s) {
        sqlite3_bind_text(stmt_, i, s.data(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
    }
    void bind(int i, int v) { sqlite3_bind_int(stmt_, i, v); }

private:
    sqlite3_stmt* stmt_ = nullptr;
};

// What is wrong with an opened file, or an empty string when it is a healthy database.
std::string CheckIntegrity(sqlite3* db) {
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &stmt, nullptr);
    if (rc != SQLITE_OK) {
        std::string why = sqlite3_errmsg(db);
        sqlite3_finalize(stmt);
        return why;
    }
    std::string problem;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
        std::string_view row = text ? text : "";
        if (row != "ok" && problem.empty()) problem = std::string(row);
    }
    if (rc != SQLITE_DONE && problem.empty()) problem = sqlite3_errmsg(db);
    sqlite3_finalize(stmt);
    return problem;
}

// A name beside `file` that no existing file has: settings.db.broken-<unix time>[-n].
fs::path BrokenName(const fs::path& file) {
    long long now = std::chrono::duration_cast<std::chrono::seconds>(
                        std::chrono::system_clock::now().time_since_epoch())
                        .count();
    std::string base = file.string() + ".broken-" + std::to_string(now);
    fs::path candidate = base;
    std::error_code ec;
    for (int n = 1; fs::exists(candidate, ec); ++n) candidate = base + "-" + std::to_string(n);
    return candidate;
}

// Moves the database and its write-ahead log aside. Returns the new name of the database,
// or an empty path when it could not be moved.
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
        if (fs::exists(side, ec)) fs::rename(side, target.string() + suffix, ec);
    }
    return target;
}

sqlite3* OpenFile(const fs::path& file, std::string& why) {
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) {
        why = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
        sqlite3_close_v2(db);
        return nullptr;
    }
    sqlite3_extended_result_codes(db, 1);
    sqlite3_busy_timeout(db, 2000);
    return db;
}

}  // namespace

SettingsStore::SettingsStore(const fs::path& dataDir, bool quiet) : quiet_(quiet) {
    // No folder asked for: a store for this session only (tests, throwaway runs).
    if (dataDir.empty()) return;

    std::error_code ec;
    fs::create_directories(dataDir, ec);
    if (ec || !fs::is_directory(dataDir, ec)) {
        Warn(quiet_, "cannot use data folder '" + dataDir.string() + "' (" +
                         (ec ? ec.message() : std::string("not a folder")) +
                         "); settings are kept for this session only");
        return;
    }
    file_ = dataDir / "settings.db";

    std::string why;
    sqlite3* db = OpenFile(file_, why);
    if (!db) {
        Warn(quiet_, "cannot open settings file '" + file_.string() + "' (" + why +
                         "); settings are kept for this session only");
        return;
    }
    if (std::string problem = CheckIntegrity(db); !problem.empty()) {
        sqlite3_close_v2(db);
        db = nullptr;
        std::string moveWhy;
        fs::path aside = MoveAside(file_, moveWhy);
        if (aside.empty()) {
            Warn(quiet_, "settings file '" + file_.string() + "' is not a usable database (" + problem +
                             ") and could not be moved aside (" + moveWhy +
                             "); settings are kept for this session only");
            return;
        }
        Warn(quiet_, "settings file '" + file_.string() + "' is not a usable database (" + problem +
                         "); moved it to '" + aside.string() + "' and started fresh settings");
        db = OpenFile(file_, why);
        if (!db) {
            Warn(quiet_, "cannot create settings file '" + file_.string() + "' (" + why +
                             "); settings are kept for this session only");
            return;
        }
    }

    // WAL keeps each upsert cheap and survives a killed process; NORMAL sync is enough with it.
    // Either may be refused (read-only file, odd file system): the store still works.
    Exec(db, "PRAGMA journal_mode=WAL");
    Exec(db, "PRAGMA synchronous=NORMAL");
    std::string createWhy;
    if (Exec(db, "CREATE TABLE IF NOT EXISTS settings(key TEXT PRIMARY KEY, value INTEGER NOT NULL)",
             &createWhy) != SQLITE_OK) {
        // A read-only file may still hold the table: then reads work and writes warn later.
        Statement probe(db, "SELECT 1 FROM settings LIMIT 1");
        if (!probe) {
            Warn(quiet_, "cannot set up settings file '" + file_.string() + "' (" + createWhy +
                             "); settings are kept for this session only");
            sqlite3_close_v2(db);
            return;
        }
    }
    db_ = db;

    Statement all(db_, "SELECT key, value FROM settings");
    if (all) {
        while (sqlite3_step(all.get()) == SQLITE_ROW) {
            auto* key = reinterpret_cast<const char*>(sqlite3_column_text(all.get(), 0));
            if (key) cache_[key] = sqlite3_column_int(all.get(), 1);
        }
    }
}

SettingsStore::~SettingsStore() {
    if (!db_) return;
    if (!sqlite3_get_autocommit(db_)) {
        std::string why;
        if (Exec(db_, "COMMIT", &why) != SQLITE_OK) Exec(db_, "ROLLBACK");
    }
    sqlite3_close_v2(db_);
}

int SettingsStore::Get(const std::string& key, int defaultValue) const {
    auto it = cache_.find(key);
    return it == cache_.end() ? defaultValue : it->second;
}

bool SettingsStore::Has(const std::string& key) const { return cache_.count(key) != 0; }

void SettingsStore::Set(const std::string& key, int value) {
    auto it = cache_.find(key);
    if (it != cache_.end() && it->second == value) return;
    cache_[key] = value;
    if (!db_) return;

    Statement upsert(db_,
                     "INSERT INTO settings(key, value) VALUES(?1, ?2) "
                     "ON CONFLICT(key) DO UPDATE SET value = excluded.value");
    int rc = SQLITE_ERROR;
    if (upsert) {
        upsert.bind(1, key);
        upsert.bind(2, value);
        rc = sqlite3_step(upsert.get());
    }
    if (rc == SQLITE_DONE) {
        ++writes_;
        return;
    }
    if (!warnedWrite_) {
        warnedWrite_ = true;
        Warn(quiet_, "could not save settings to '" + file_.string() + "' (" + sqlite3_errmsg(db_) +
                         "); changes are kept for this session only");
    }
}

void SettingsStore::Delete(const std::string& key) {
    if (cache_.erase(key) == 0 || !db_) return;
    Statement del(db_, "DELETE FROM settings WHERE key = ?1");
    int rc = SQLITE_ERROR;
    if (del) {
        del.bind(1, key);
        rc = sqlite3_step(del.get());
    }
    if (rc == SQLITE_DONE) {
        writes_ += sqlite3_changes(db_);
        return;
    }
    if (!warnedWrite_) {
        warnedWrite_ = true;
        Warn(quiet_, "could not save settings to '" + file_.string() + "' (" + sqlite3_errmsg(db_) +
                         "); changes are kept for this session only");
    }
}

void SettingsStore::BeginBatch() {
    if (batchDepth_++ > 0 || !db_) return;
    // If the transaction cannot start, the writes of the batch simply commit one by one.
    Exec(db_, "BEGIN IMMEDIATE");
}

void SettingsStore::EndBatch() {
    if (batchDepth_ == 0) return;  // unbalanced call: nothing is open
    if (--batchDepth_ > 0 || !db_ || sqlite3_get_autocommit(db_)) return;
    std::string why;
    if (Exec(db_, "COMMIT", &why) == SQLITE_OK) return;
    Exec(db_, "ROLLBACK");
    if (!warnedWrite_) {
        warnedWrite_ = true;
        Warn(quiet_, "could not save settings to '" + file_.string() + "' (" + why +
                         "); changes are kept for this session only");
    }
}

std::vector<std::pair<std::string, int>> SettingsStore::All() const {
    return {cache_.begin(), cache_.end()};
}

}  // namespace sky

// The settings store: an in-memory map of integers that mirrors the `settings` table of
// settings.db. Reads never touch the disk after opening. A write goes into the map and into a
// list of unsaved writes, which is saved at once (outside a batch) in one transaction; when the
// file refuses it, the list is kept and tried again later, and once more when the store closes.
// Nothing here throws, and a file that is only busy, read-only or on a full disk is never
// replaced: the game plays on with what it could read and says so once on stderr.
//
// The write-ahead log is kept short (checkpointed from 128 pages on, off the frame, and cut back
// to 128 KB after), so the room a session needs on disk stays the same however long it plays;
// and where the disk has no room for it to grow, it is checkpointed and started again in the
// room it has: a nearly full disk keeps what a roomy one keeps.
#include "platform/core/settings_store.h"

#include <fcntl.h>
#include <sqlite3.h>
#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif
#include <sys/stat.h>
#include <unistd.h>

#include <charconv>
#include <condition_variable>
#include <cstdio>
#include <iostream>
#include <limits>
#include <mutex>
#include <string_view>
#include <system_error>
#include <thread>

#include "platform/core/safe_input.h"
#include "platform/core/settings_lock.h"

namespace sky {

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// How long opening waits for another program's lock, and the last save at exit.
constexpr int kPatientMs = 3000;
// During play a locked file must not hold up a frame.
constexpr int kPlayMs = 10;
constexpr auto kRetryPause = std::chrono::seconds(1);
// However a file is laid out, reading it never takes longer than this, nor more rows or longer
// texts than these; the game's own store holds a few dozen short rows.
constexpr int kReadMs = 2000;
constexpr long kMostRows = 100000;
constexpr int kLongestText = 1 << 20;
// The log: checkpointed once it holds this many pages, and cut back to this size after.
[[maybe_unused]] constexpr int kCheckpointPages = 128;
[[maybe_unused]] constexpr int kLogBytes = 128 * 1024;
// The file is given room in steps of this much (the game's store takes about 28 KB).
[[maybe_unused]] constexpr int kFileRoom = 64 * 1024;
// The one table the game makes, as SQLite keeps its text.
constexpr const char* kSettingsTable = "CREATE TABLE settings(key TEXT PRIMARY KEY, value INTEGER NOT NULL)";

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

// A name beside `file` that no existing file has: settings.db.<why>-<unix time>[-n].
fs::path AsideName(const fs::path& file, const char* why) {
    long long now = std::chrono::duration_cast<std::chrono::seconds>(
                        std::chrono::system_clock::now().time_since_epoch())
                        .count();
    std::string base = file.string() + "." + why + "-" + std::to_string(now);
    fs::path candidate = base;
    std::error_code ec;
    for (int n = 1; fs::exists(fs::symlink_status(candidate, ec)); ++n) candidate = base + "-" + std::to_string(n);
    return candidate;
}

// Moves a database and its write-ahead log aside, as settings.db.broken-<time> when it is
// corrupt, settings.db.foreign-<time> when it is laid out otherwise. Returns the new name of the
// database, or an empty path when it could not be moved.
fs::path MoveAside(const fs::path& file, std::string& why, const char* kind = "broken") {
    fs::path target = AsideName(file, kind);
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
    sqlite3_limit(db, SQLITE_LIMIT_LENGTH, kLongestText);
    // Nothing in a file may run functions with side effects on the game's behalf.
    Exec(db, "PRAGMA trusted_schema=OFF");
    return db;
}

// How the game's connection waits for a lock another connection holds for a moment (the
// checkpoint's thread, a reader): in steps of a tenth of a millisecond, up to `ms` in all.
// SQLite's own wait sleeps 1, 2, then 5 ms between tries, which a frame notices.
int WaitBriefly(void* wait, int tries) {
    auto* w = static_cast<LockWait*>(wait);
    auto now = Clock::now();
    if (tries == 0) w->since = now;
    if (now - w->since >= std::chrono::milliseconds(w->ms)) return 0;
    std::this_thread::sleep_for(std::chrono::microseconds(100));
    return 1;
}

// Stops any statement on `db` that runs past `ms` milliseconds, for as long as it lives (a view
// in a hostile file can recurse without end).
class TimeLimit {
public:
    TimeLimit(sqlite3* db, int ms) : db_(db), until_(Clock::now() + std::chrono::milliseconds(ms)) {
        sqlite3_progress_handler(db_, 1000, &TimeLimit::Over, this);
    }
    ~TimeLimit() { sqlite3_progress_handler(db_, 0, nullptr, nullptr); }
    TimeLimit(const TimeLimit&) = delete;
    TimeLimit& operator=(const TimeLimit&) = delete;

private:
    static int Over(void* self) {
        auto* t = static_cast<TimeLimit*>(self);
        return Clock::now() > t->until_ ? 1 : 0;
    }
    sqlite3* db_;
    Clock::time_point until_;
};

bool IsTooMuch(int rc) {
    int primary = rc & 0xff;
    return primary == SQLITE_INTERRUPT || primary == SQLITE_TOOBIG || primary == SQLITE_NOMEM;
}

// What stopped a read, in the player's words where it was one of the limits above.
std::string TooMuchWhy(int rc, sqlite3* db) {
    switch (rc & 0xff) {
    case SQLITE_INTERRUPT: return "reading it takes longer than " + std::to_string(kReadMs / 1000) + " s";
    case SQLITE_TOOBIG: return "it holds a text longer than " + std::to_string(kLongestText >> 20) + " MiB";
    default: return sqlite3_errmsg(db);
    }
}

// How the file differs from the game's own layout, in a few words; empty when it does not. The
// game makes one table, `settings` (the games service adds tables of its own beside it), and
// never a view or a trigger: a trigger would act on every write, and a view is not a place to
// keep values in (it may never end).
std::string Foreign(sqlite3* db) {
    std::string what;
    sqlite3_stmt* q = nullptr;
    if (sqlite3_prepare_v2(db, "PRAGMA encoding", -1, &q, nullptr) == SQLITE_OK && sqlite3_step(q) == SQLITE_ROW) {
        auto* enc = reinterpret_cast<const char*>(sqlite3_column_text(q, 0));
        if (enc && std::string_view(enc) != "UTF-8") what = std::string("its text is in ") + enc;
    }
    sqlite3_finalize(q);
    if (!what.empty()) return what;
    q = nullptr;
    if (sqlite3_prepare_v2(db,
                           "SELECT type, name, sql FROM sqlite_schema WHERE type IN ('view', 'trigger') "
                           "OR name = 'settings' ORDER BY type = 'table', rowid",
                           -1, &q, nullptr) != SQLITE_OK) {
        sqlite3_finalize(q);
        return {};  // the reads that follow say what is wrong
    }
    while (what.empty() && sqlite3_step(q) == SQLITE_ROW) {
        auto text = [q](int i) {
            auto* t = reinterpret_cast<const char*>(sqlite3_column_text(q, i));
            return std::string(t ? t : "");
        };
        std::string type = text(0), name = text(1);
        if (type == "trigger") what = "a trigger '" + Excerpt(name, 40) + "'";
        else if (type == "view") what = "a view '" + Excerpt(name, 40) + "'";
        else if (type != "table" || text(2) != kSettingsTable) what = "a settings table of another shape";
    }
    sqlite3_finalize(q);
    return what;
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

// Copies the write-ahead log into the database once it holds kCheckpointPages pages, on a
// thread and a connection of its own. A checkpoint waits for the disk (it syncs the file), which
// in the frame would hold up the game for milliseconds every few dozen writes; done here, the
// game's writes go on meanwhile, and the next one after it starts the log again at its
// beginning, cut back to kLogBytes. Only when the log reaches twice that (writes faster than
// the disk) does the writer checkpoint itself. Without the thread's connection, SQLite
// checkpoints by itself after the write that fills the log.
class Checkpointer {
public:
    // `game` is the store's connection, whose commits are counted; `own` a second connection
    // to the same file, used only by the thread from now on.
    Checkpointer(sqlite3* game, sqlite3* own) : game_(game), own_(own) {
        sqlite3_wal_hook(game_, &Checkpointer::Committed, this);
        thread_ = std::thread([this] { Run(); });
    }
    ~Checkpointer() {
        sqlite3_wal_hook(game_, nullptr, nullptr);
        {
            std::lock_guard<std::mutex> lock(mutex_);
            stop_ = true;
        }
        wake_.notify_one();
        thread_.join();
        if (keepLog_) {
            int on = 1;
            sqlite3_file_control(own_, "main", SQLITE_FCNTL_PERSIST_WAL, &on);
        }
        sqlite3_close_v2(own_);
    }
    Checkpointer(const Checkpointer&) = delete;
    Checkpointer& operator=(const Checkpointer&) = delete;

    // Closing must not remove the log by name: the folder went while the game ran.
    void KeepLog() { keepLog_ = true; }
    // Waits for a checkpoint asked for to finish.
    void Settle() {
        std::unique_lock<std::mutex> lock(mutex_);
        done_.wait(lock, [this] { return !due_ && !busy_; });
    }

private:
    static int Committed(void* self, sqlite3* game, const char* name, int pages) {
        auto* c = static_cast<Checkpointer*>(self);
        if (pages >= 2 * kCheckpointPages) {
            // Writes come faster than the disk takes them (a headless run, a slow disk): the log
            // would grow on while the thread checkpoints. Here, once, and the next write starts
            // the log again.
            c->Settle();
            sqlite3_wal_checkpoint_v2(game, name, SQLITE_CHECKPOINT_RESTART, nullptr, nullptr);
        } else if (pages >= kCheckpointPages) {
            std::lock_guard<std::mutex> lock(c->mutex_);
            c->due_ = true;
            c->wake_.notify_one();
        }
        return SQLITE_OK;
    }
    void Run() {
        std::unique_lock<std::mutex> lock(mutex_);
        for (;;) {
            wake_.wait(lock, [this] { return due_ || stop_; });
            if (stop_) return;
            due_ = false;
            busy_ = true;
            lock.unlock();
            int logged = 0, copied = 0;
            int rc = sqlite3_wal_checkpoint_v2(own_, "main", SQLITE_CHECKPOINT_PASSIVE, &logged, &copied);
            // All of it copied: the next write starts the log again, and waits for the disk once
            // to do so (the log's header is synced). That write is made here, of a value as it
            // stands, so that the game's own next write does not wait. A game's write under way
            // takes it over.
            if (rc == SQLITE_OK && logged > 0 && copied == logged &&
                Exec(own_, "BEGIN IMMEDIATE") == SQLITE_OK) {
                Exec(own_, "UPDATE settings SET value = value WHERE rowid = (SELECT min(rowid) FROM settings)");
                if (Exec(own_, "COMMIT") != SQLITE_OK) Exec(own_, "ROLLBACK");
            }
            lock.lock();
            busy_ = false;
            done_.notify_all();
        }
    }

    sqlite3* game_;
    sqlite3* own_;
    std::thread thread_;
    std::mutex mutex_;
    std::condition_variable wake_, done_;
    bool due_ = false, busy_ = false, stop_ = false;
    bool keepLog_ = false;  // the game's thread only
};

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
    dir_ = dataDir;
    file_ = FileIn(dataDir);
    dirFd_ = ::open(dataDir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);

    std::string why;
    switch (Open(why)) {
    case Opened::Ok:
        // Values carried over from a file that was moved aside go into the fresh one now.
        if (!pending_.empty()) TryFlush(true);
        break;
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
    TakePageCopy();
}

SettingsStore::~SettingsStore() {
    // A folder deleted while the game ran gets this session's values back.
    WatchFolder(true);
    if (!pending_.empty() && !TryFlush(true))
        Warn("could not save settings to " + Quoted(file_) + " (" + Excerpt(lastWhy_) +
             "); this session's changes are lost");
    Close();
    if (dirFd_ >= 0) ::close(dirFd_);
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
    checkpointer_.reset();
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
    Health health;
    {
        TimeLimit limit(db, kReadMs);
        health = CheckIntegrity(db, problem);
    }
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
        // A file too slow to even check is not checked again at every retry: what can be read
        // of it in time is kept, and it is moved aside.
        if (IsTooMuch(sqlite3_extended_errcode(db))) {
            Opened o = Adopt(db, "it takes too long to check", db, why);
            if (o != Opened::Ok) return o;
        } else {
            sqlite3_close_v2(db);
            bool read = ReadOnlyFallback();
            if (health == Health::Busy) return Opened::Locked;
            return read ? Opened::Unwritable : Opened::Unreadable;
        }
    }

    std::string foreign;
    {
        TimeLimit limit(db, kReadMs);
        foreign = Foreign(db);
    }
    if (!foreign.empty()) {
        Opened o = Adopt(db, foreign, db, why);
        if (o != Opened::Ok) return o;
    }

#ifdef __EMSCRIPTEN__
    // In a browser the file lives in the page's memory and the page copies it to IndexedDB
    // between frames, when no transaction is open (tools/web/pre.js): no log is needed to survive
    // a crash, and the one file is all there is to copy. (A store an earlier page kept in WAL
    // mode is brought out of it here, its log folded in.)
    Exec(db, "PRAGMA journal_mode=MEMORY");
    Exec(db, "PRAGMA synchronous=OFF");
#else
    // WAL keeps each write cheap and survives a killed process; NORMAL sync is enough with it.
    // Either may be refused (read-only file, odd file system): the store still works.
    Exec(db, "PRAGMA journal_mode=WAL");
    Exec(db, "PRAGMA synchronous=NORMAL");
    Exec(db, ("PRAGMA wal_autocheckpoint=" + std::to_string(kCheckpointPages)).c_str());
    Exec(db, ("PRAGMA journal_size_limit=" + std::to_string(kLogBytes)).c_str());
#endif
    std::string createWhy;
    Exec(db, "CREATE TABLE IF NOT EXISTS settings(key TEXT PRIMARY KEY, value INTEGER NOT NULL)", &createWhy);
    Read read = ReadValues(db, why);
    if (read == Read::TooMuch) {
        std::string tooMuch = why;
        Opened o = Adopt(db, tooMuch, db, why);
        if (o != Opened::Ok) return o;
        read = ReadValues(db, why);
    }
    if (read != Read::Ok) {
        bool busy = IsBusy(sqlite3_extended_errcode(db));
        if (!createWhy.empty()) why = createWhy;
        sqlite3_close_v2(db);
        bool readOnly = ReadOnlyFallback();
        if (busy) return Opened::Locked;
        return readOnly ? Opened::Unwritable : Opened::Unreadable;
    }
    if (sqlite3_db_readonly(db, "main") == 1) {
        // Readable, not writable: keep the values, reopen when there is something to save.
        why = "the file is read-only";
        sqlite3_close_v2(db);
        return Opened::Unwritable;
    }
    db_ = db;
    lockWait_.ms = kPlayMs;
    sqlite3_busy_handler(db_, &WaitBriefly, &lockWait_);
#if !defined(__EMSCRIPTEN__)
    // Room on disk for the file to take in what the log holds, taken now while there is some:
    // a checkpoint then never needs more, so a disk that fills up later can still have the log
    // copied in and started again in the room it has. (A fresh file's first pages go from the log
    // to the file first, so that the room is added to a file that has them.)
    sqlite3_wal_checkpoint_v2(db_, "main", SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
    int chunk = kFileRoom;
    sqlite3_file_control(db_, "main", SQLITE_FCNTL_CHUNK_SIZE, &chunk);
    std::error_code sizeError;
    if (fs::file_size(file_, sizeError) > 0 && !sizeError) {
        sqlite3_int64 room = kFileRoom;
        sqlite3_file_control(db_, "main", SQLITE_FCNTL_SIZE_HINT, &room);
    }
    // Opened now, while it is the same file as the game's connection (the folder may move).
    std::string ignored;
    if (sqlite3* own = OpenFile(file_, SQLITE_OPEN_READWRITE, ignored)) {
        sqlite3_busy_timeout(own, kPlayMs);
        // A connection learns that the file keeps a log when it first reads it.
        Exec(own, "PRAGMA synchronous=NORMAL");
        Exec(own, ("PRAGMA journal_size_limit=" + std::to_string(kLogBytes)).c_str());
        if (Exec(own, "SELECT count(*) FROM sqlite_schema") == SQLITE_OK)
            checkpointer_ = std::make_unique<Checkpointer>(db_, own);
        else
            sqlite3_close_v2(own);
    }
#endif
    return Opened::Ok;
}

// A file that is a database, but not laid out as the game's own: its values (what can be read
// of them in time) are kept, the file is moved aside as it is, and a fresh one takes its place,
// into which those values go with the session's first save. `db` is the file, open (or null
// when it is already closed); `fresh` the new one on success.
SettingsStore::Opened SettingsStore::Adopt(sqlite3* db, const std::string& what, sqlite3*& fresh, std::string& why) {
    fresh = nullptr;
    std::string readWhy;
    Read read = Read::Failed;
    size_t before = cache_.size();
    if (db) {
        read = ReadValues(db, readWhy);
        sqlite3_close_v2(db);
    }
    size_t carried = read == Read::Ok ? cache_.size() - before : 0;
    std::string moveWhy;
    fs::path aside = MoveAside(file_, moveWhy, "foreign");
    if (aside.empty()) {
        // Where it cannot be moved it is only read: the game plays with its values and writes
        // nothing into it.
        refused_ = true;
        loaded_ = true;
        why = what;
        Warn("settings file " + Quoted(file_) + " is not laid out as the game's own (" + Excerpt(what) +
             ") and could not be moved aside (" + moveWhy + "); playing with " +
             (read == Read::Ok ? "its values" : "no values from it") + ", settings are kept for this session only");
        return Opened::Refused;
    }
    std::string values = read == Read::Ok
                             ? "carried its " + std::to_string(carried) + " value" + (carried == 1 ? "" : "s") +
                                   " over to fresh settings"
                             : "started fresh settings (its values could not be read: " + Excerpt(readWhy) + ")";
    Warn("settings file " + Quoted(file_) + " is not laid out as the game's own (" + Excerpt(what) + "); moved it to " +
         Quoted(aside) + " and " + values);
    // The fresh file gets every value the session holds; what the old one held that the game
    // could not use stays there.
    unusable_.clear();
    for (auto& [key, v] : cache_) pending_.try_emplace(key, Pending{v, false});
    fresh_ = true;
    fresh = OpenFile(file_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, why);
    return fresh ? Opened::Ok : Opened::Unreadable;
}

SettingsStore::Read SettingsStore::ReadValues(sqlite3* db, std::string& why) {
    TimeLimit limit(db, kReadMs);
    sqlite3_stmt* all = nullptr;
    if (int rc = sqlite3_prepare_v2(db, "SELECT key, value FROM settings", -1, &all, nullptr); rc != SQLITE_OK) {
        why = TooMuchWhy(rc, db);
        sqlite3_finalize(all);
        return IsTooMuch(rc) ? Read::TooMuch : Read::Failed;
    }
    std::map<std::string, int> read;
    std::vector<std::string> bad;
    std::set<std::string> unusable;
    long rows = 0;
    int rc;
    while ((rc = sqlite3_step(all)) == SQLITE_ROW) {
        if (++rows > kMostRows) break;
        // As UTF-8 text whatever the file's encoding; a key may hold any bytes, NUL included.
        auto* k = reinterpret_cast<const char*>(sqlite3_column_text(all, 0));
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
            if (!unusable_.count(key) && unusable.insert(key).second)
                bad.push_back("'" + Excerpt(key, 40) + "' (" + shown + ")");
        }
    }
    sqlite3_finalize(all);
    if (rows > kMostRows) {
        why = "it holds more than " + std::to_string(kMostRows) + " settings";
        return Read::TooMuch;
    }
    if (rc != SQLITE_DONE) {
        why = TooMuchWhy(rc, db);
        return IsTooMuch(rc) ? Read::TooMuch : Read::Failed;
    }
    unusable_.insert(unusable.begin(), unusable.end());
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
    return Read::Ok;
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
        // A file not laid out as the game's own is read for its values only, as here.
        bool ok = ReadValues(db, readWhy) == Read::Ok;
        sqlite3_close_v2(db);
        if (ok) {
            // Provisional: the file is read again, and merged, once it can be opened properly.
            loaded_ = false;
            return true;
        }
    }
    return false;
}

// The data folder (or the store's file in it) deleted while the game runs: the session's
// values would go with the deleted file. The folder is made again, locked, and every value the
// session holds saved into a fresh file there. A folder moved elsewhere is said once, and the
// store saves on into it where it went. False when nothing can be saved for now.
bool SettingsStore::WatchFolder(bool atOnce) {
    if (dirFd_ < 0 || refused_) return true;
    // A few system calls: not at every write of a frame, four times a second at most.
    auto t = Clock::now();
    if (!atOnce && t - folderCheckedAt_ < std::chrono::milliseconds(250)) return true;
    folderCheckedAt_ = t;
    fs::path now;
    SettingsLock::Folder fate = FolderFate(dirFd_, dir_, &now);
    int fileMoved = 0;
    if (fate == SettingsLock::Folder::Same && db_)
        sqlite3_file_control(db_, "main", SQLITE_FCNTL_HAS_MOVED, &fileMoved);
    if (fate == SettingsLock::Folder::Same && !fileMoved) return true;
    // Its files are no longer where the store opened them: closing must not remove, by name,
    // what another game may have made there since (SQLite deletes its log by name when the last
    // user closes the database).
    if (db_) {
        int keep = 1;
        sqlite3_file_control(db_, "main", SQLITE_FCNTL_PERSIST_WAL, &keep);
        if (checkpointer_) checkpointer_->KeepLog();
    }
    if (fate == SettingsLock::Folder::Moved) {
        if (!folderNoted_)
            Warn("the data folder " + Quoted(dir_) + " was moved" + (now.empty() ? "" : " to " + Quoted(now)) +
                 " or replaced while the game ran; saving on into the folder where it went");
        folderNoted_ = true;
        return true;
    }
    Close();
    bool folderGone = fate == SettingsLock::Folder::Deleted;
    std::error_code ec;
    fs::create_directories(dir_, ec);
    if (folderGone) {
        ::close(dirFd_);
        dirFd_ = ::open(dir_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    }
    std::string lockWhy;
    if (folderGone && lock_ && !lock_->Relock(lockWhy)) {
        refused_ = true;
        Warn("the data folder " + Quoted(dir_) +
             " was deleted while the game ran, and another game uses the one made in its place; this session's "
             "progress is kept in memory only");
        return false;
    }
    for (auto& [key, v] : cache_) pending_.try_emplace(key, Pending{v, false});
    fresh_ = true;
    Warn(std::string(folderGone ? "the data folder " + Quoted(dir_) : "settings file " + Quoted(file_)) +
         " was deleted while the game ran; saving this session's progress there again");
    retryAfter_ = {};
    return true;
}
int SettingsStore::Get(const std::string& key, int defaultValue) const {
    auto it = cache_.find(key);
    return it == cache_.end() ? defaultValue : it->second;
}

bool SettingsStore::Has(const std::string& key) const { return cache_.count(key) != 0; }

void SettingsStore::Set(const std::string& key, int value) { Write(key, value, false); }

void SettingsStore::Raise(const std::string& key, int value) { Write(key, value, true); }

void SettingsStore::Delete(const std::string& key) { Write(key, std::nullopt, false); }

// The browser page's second copy of the values (tools/web/pre.js keeps it in localStorage,
// written before the call returns): handed every value at each change, and taken back at start
// for what IndexedDB did not have. Nothing outside a browser.
void SettingsStore::CopyToPage() {
#ifdef __EMSCRIPTEN__
    if (file_.empty()) return;
    if (batchDepth_ > 0) {
        copyDue_ = true;  // once, when the batch ends
        return;
    }
    copyDue_ = false;
    std::string lines;
    for (auto& [key, v] : cache_) {
        if (key.find('\n') != std::string::npos) continue;
        lines += raised_.count(key) ? "R " : "S ";
        lines += std::to_string(v) + " " + key + "\n";
    }
#pragma clang diagnostic push
#pragma clang diagnostic ignored "-Wdollar-in-identifier-extension"  // EM_ASM's own $0
    EM_ASM({ if (Module['skyhenMirror']) Module['skyhenMirror'](UTF8ToString($0)); }, lines.c_str());
#pragma clang diagnostic pop
#endif
}

void SettingsStore::TakePageCopy() {
#ifdef __EMSCRIPTEN__
    if (file_.empty()) return;
    std::string lines = emscripten_run_script_string("Module['skyhenMirrorLines'] || ''");
    int changed = 0;
    BeginBatch();
    for (size_t at = 0; at < lines.size();) {
        size_t end = lines.find('\n', at);
        if (end == std::string::npos) end = lines.size();
        std::string line = lines.substr(at, end - at);
        at = end + 1;
        // "R|S <value> <key>"
        size_t space = line.find(' ', 2);
        if (line.size() < 4 || (line[0] != 'R' && line[0] != 'S') || line[1] != ' ' || space == std::string::npos)
            continue;
        int v = 0;
        const char* digits = line.data() + 2;
        const char* last = line.data() + space;
        auto parsed = std::from_chars(digits, last, v);
        if (parsed.ec != std::errc() || parsed.ptr != last) continue;
        std::string key = line.substr(space + 1);
        bool raise = line[0] == 'R';
        if (raise) raised_.insert(key);
        int before = Get(key, 0);
        bool had = Has(key);
        Write(key, v, raise);
        changed += !had || Get(key, 0) != before;
    }
    EndBatch();
    if (changed > 0)
        Warn("took " + std::to_string(changed) + " value" + (changed == 1 ? "" : "s") +
             " from the page's second copy of the progress, which IndexedDB did not hold");
#endif
}

void SettingsStore::Write(const std::string& key, std::optional<int> value, bool raise) {
    auto it = cache_.find(key);
    if (value) {
        if (it != cache_.end() && (it->second == *value || (raise && it->second > *value))) return;
        cache_[key] = *value;
    } else {
        if (it == cache_.end() && loaded_) return;
        if (it != cache_.end()) cache_.erase(it);
    }
    if (raise) raised_.insert(key);
    CopyToPage();
    // A value the game cannot read is left in the file; the session keeps its own.
    if (file_.empty() || refused_ || unusable_.count(key)) return;
    pending_[key] = Pending{value, raise};
    if (batchDepth_ == 0) TryFlush(false);
}

void SettingsStore::BeginBatch() { ++batchDepth_; }

void SettingsStore::EndBatch() {
    if (batchDepth_ == 0) return;  // unbalanced call: nothing is open
    if (--batchDepth_ > 0) return;
    if (copyDue_) CopyToPage();
    if (!pending_.empty()) TryFlush(false);
}

bool SettingsStore::Flush(bool waitForLock) { return TryFlush(waitForLock, true); }

bool SettingsStore::TryFlush(bool patient, bool ignorePause) {
    if (pending_.empty() || file_.empty() || refused_) return true;
    auto now = Clock::now();
    if (!patient && !ignorePause && now < retryAfter_) return false;
    retryAfter_ = now + kRetryPause;  // cleared again when this try succeeds
    if (!WatchFolder() || refused_) return pending_.empty();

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
    lockWait_.ms = patient ? kPatientMs : kPlayMs;

    std::string why;
    long written = 0;
    int rc = WritePending(why, written);
    if ((rc & 0xff) == SQLITE_FULL && MakeRoom()) {
        written = 0;
        rc = WritePending(why, written);
    }
    if (rc != SQLITE_OK) {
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
    if (fresh_) {
        fresh_ = false;
        auto hooks = hooks_;  // a copy: a hook may add or remove hooks
        for (auto& [owner, hook] : hooks) hook();
    }
    if (faulted_) {
        faulted_ = false;
        Warn("settings saved to " + Quoted(file_) + " after all; nothing was lost");
    }
    return true;
}

int SettingsStore::StepMakingRoom(sqlite3_stmt* statement) {
    int rc = sqlite3_step(statement);
    if ((rc & 0xff) == SQLITE_FULL && MakeRoom()) {
        sqlite3_reset(statement);
        rc = sqlite3_step(statement);
    }
    return rc;
}

bool SettingsStore::MakeRoom() {
    if (!db_) return false;
    if (checkpointer_) checkpointer_->Settle();
    return sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_RESTART, nullptr, nullptr) == SQLITE_OK;
}

// Writes every held value in one transaction; rolled back whole when any of it fails.
int SettingsStore::WritePending(std::string& why, long& written) {
    auto prepare = [this](sqlite3_stmt*& s, const char* sql) {
        if (!s) sqlite3_prepare_v2(db_, sql, -1, &s, nullptr);
        return s;
    };
    int rc = Exec(db_, "BEGIN IMMEDIATE");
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
    if (rc == SQLITE_OK) rc = Exec(db_, "COMMIT", &why);
    else why = sqlite3_errmsg(db_);
    if (rc != SQLITE_OK && !sqlite3_get_autocommit(db_)) Exec(db_, "ROLLBACK");
    return rc;
}

std::vector<std::pair<std::string, int>> SettingsStore::All() const {
    return {cache_.begin(), cache_.end()};
}

}  // namespace sky

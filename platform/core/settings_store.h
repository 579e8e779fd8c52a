// SQLite-backed integer store behind platform/settings.h.
#pragma once
#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace sky {

class SettingsLock;
class Checkpointer;

// How long the store's connection waits for a lock, and since when (settings_store.cpp).
struct LockWait {
    int ms = 0;
    std::chrono::steady_clock::time_point since{};
};

class SettingsStore {
public:
    // Opens (or creates) <dataDir>/settings.db; an empty dataDir gives a store for this session
    // only. The file is moved aside (never deleted) and a fresh one started only when SQLite
    // finds it corrupt or not a database, or when it is not laid out as the game's own (a view
    // or a trigger in it, another text encoding, a `settings` table of another shape, or more
    // than it takes to read in time): then the values it holds are carried over to the fresh
    // one. Anything else that goes wrong (the file is locked, the disk is full, the folder is
    // read-only) keeps the values that could be read, holds the session's writes in memory and
    // retries them, with one line on stderr. A symbolic link in place of the file is never
    // followed: nothing is read or written through it.
    explicit SettingsStore(const std::filesystem::path& dataDir, bool quiet = false);
    // Tries once more, waiting a little for a lock, to save what is still held in memory.
    ~SettingsStore();
    SettingsStore(const SettingsStore&) = delete;
    SettingsStore& operator=(const SettingsStore&) = delete;

    int Get(const std::string& key, int defaultValue) const;
    bool Has(const std::string& key) const;
    // Stores `value` under `key`; writes only when the value changes.
    void Set(const std::string& key, int value);
    // Stores `value` unless the stored value is higher, here or in the file (counters and best
    // scores never go down, whoever writes them).
    void Raise(const std::string& key, int value);
    void Delete(const std::string& key);
    void BeginBatch();
    void EndBatch();
    // Writes what the session holds in memory now, ignoring the pause between retries and, when
    // asked, waiting a few seconds for another program's lock. True when nothing is left unsaved.
    bool Flush(bool waitForLock = true);
    std::vector<std::pair<std::string, int>> All() const;  // sorted by key

    // The lock this session holds on the data folder: when the folder is deleted while the game
    // runs, the store makes it again and locks it before it saves there.
    void SetLock(SettingsLock* lock) { lock_ = lock; }
    // Runs `hook` whenever the store starts a fresh file in place of one that went (the folder
    // deleted while the game ran), once the session's values are in it: for the tables other
    // platform parts keep in the same file, which they make and fill again. Removed by owner.
    void AddFreshFileHook(const void* owner, std::function<void()> hook) { hooks_.push_back({owner, std::move(hook)}); }
    void RemoveFreshFileHooks(const void* owner) { std::erase_if(hooks_, [owner](auto& h) { return h.first == owner; }); }

    static std::filesystem::path FileIn(const std::filesystem::path& dataDir) { return dataDir / "settings.db"; }

    // The disk refused to let the log grow: copies the log into the file so that the next write
    // starts it again in the room it has. False when that could not be done.
    bool MakeRoom();
    // sqlite3_step of a write by another part of the game on this store's connection: on a full
    // disk, room is made as above and the statement tried once more.
    int StepMakingRoom(sqlite3_stmt* statement);

    bool persistent() const { return db_ != nullptr; }  // connected to its file for writing
    long writes() const { return writes_; }  // rows actually written since opening
    std::size_t unsaved() const { return pending_.size(); }  // writes held in memory
    sqlite3* handle() const { return db_; }  // for other platform tables in the same file
    const std::filesystem::path& file() const { return file_; }

private:
    struct Pending {
        std::optional<int> value;  // empty: the key is deleted
        bool raise = false;
    };
    enum class Opened { Ok, Locked, Unwritable, Unreadable, Refused };
    enum class Read { Ok, Failed, TooMuch };

    void Write(const std::string& key, std::optional<int> value, bool raise);
    bool TryFlush(bool patient, bool ignorePause = false);
    int WritePending(std::string& why, long& written);
    Opened Open(std::string& why);
    Opened Adopt(sqlite3* db, const std::string& what, sqlite3*& fresh, std::string& why);
    Read ReadValues(sqlite3* db, std::string& why);
    bool ReadOnlyFallback();
    bool WatchFolder(bool atOnce = false);
    void CopyToPage();
    void TakePageCopy();
    void Close();
    void Warn(const std::string& line) const;
    void Fault(const std::string& line);

    std::filesystem::path dir_;
    std::filesystem::path file_;
    int dirFd_ = -1;            // the data folder as it was opened, to tell when it goes
    bool folderNoted_ = false;  // its move was said
    SettingsLock* lock_ = nullptr;
    LockWait lockWait_;
    std::unique_ptr<Checkpointer> checkpointer_;  // copies the log into the file, off the frame
    std::chrono::steady_clock::time_point folderCheckedAt_{};
    bool fresh_ = false;  // a fresh file took the place of one that went: the hooks are due
    std::vector<std::pair<const void*, std::function<void()>>> hooks_;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* setStmt_ = nullptr;
    sqlite3_stmt* raiseStmt_ = nullptr;
    sqlite3_stmt* deleteStmt_ = nullptr;
    std::map<std::string, int> cache_;
    std::map<std::string, Pending> pending_;
    std::set<std::string> unusable_;  // stored values the game cannot use: left as they are
    std::set<std::string> raised_;    // keys written by the raise-only rule
    bool loaded_ = false;             // the file's values are in the cache
    bool refused_ = false;            // never to be opened (a link, not a file)
    bool faulted_ = false;            // the last try failed and was reported
    std::string lastWhy_;
    std::chrono::steady_clock::time_point retryAfter_{};
    int batchDepth_ = 0;
    bool copyDue_ = false;  // the page's copy is behind: values changed inside a batch
    long writes_ = 0;
    bool quiet_ = false;
};

}  // namespace sky

// SQLite-backed integer store behind platform/settings.h.
#pragma once
#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <vector>

struct sqlite3;

namespace sky {

class SettingsStore {
public:
    // Opens (or creates) <dataDir>/settings.db. An empty dataDir, or a folder that cannot be
    // written, gives an in-memory store (one warning on stderr). A file that is not a usable
    // database is renamed aside (never deleted) and a fresh store started, with one line on stderr.
    explicit SettingsStore(const std::filesystem::path& dataDir, bool quiet = false);
    ~SettingsStore();
    SettingsStore(const SettingsStore&) = delete;
    SettingsStore& operator=(const SettingsStore&) = delete;

    int Get(const std::string& key, int defaultValue) const;
    bool Has(const std::string& key) const;
    // Writes only when the value changes. A refused write keeps the value in memory and warns once.
    void Set(const std::string& key, int value);
    void Delete(const std::string& key);
    void BeginBatch();
    void EndBatch();
    std::vector<std::pair<std::string, int>> All() const;  // sorted by key

    bool persistent() const { return db_ != nullptr; }
    long writes() const { return writes_; }  // rows actually written since opening
    sqlite3* handle() const { return db_; }  // for other platform tables in the same file
    const std::filesystem::path& file() const { return file_; }

private:
    std::filesystem::path file_;
    sqlite3* db_ = nullptr;
    std::map<std::string, int> cache_;
    int batchDepth_ = 0;
    long writes_ = 0;
    bool quiet_ = false;
    bool warnedWrite_ = false;
};

}  // namespace sky

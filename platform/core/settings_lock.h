// One game per data folder. Two copies of the game on one settings file would each save the
// totals they read at start plus their own, and the later one would wipe out the other's
// counts; so the second copy is refused. The lock is the kernel's (flock), so a game that is
// killed or crashes never leaves it behind.
#pragma once
#include <filesystem>
#include <string>

namespace sky {

class SettingsLock {
public:
    SettingsLock() = default;
    ~SettingsLock();
    SettingsLock(const SettingsLock&) = delete;
    SettingsLock& operator=(const SettingsLock&) = delete;

    // Locks <dataDir>/skyhen.lock, making the folder when it is missing. False only when another
    // running game holds it; then `error` is the line to show. A folder where the lock cannot be
    // made (read-only, missing) is not refused: the settings store reports what it can do there.
    bool Acquire(const std::filesystem::path& dataDir, std::string& error);

    static std::filesystem::path FileIn(const std::filesystem::path& dataDir) { return dataDir / "skyhen.lock"; }

private:
    int fd_ = -1;
};

}  // namespace sky

// One game per data folder. Two copies of the game on one settings file would each save the
// totals they read at start plus their own, and the later one would wipe out the other's
// counts; so the second copy is refused. The lock is the kernel's (flock), so a game that is
// killed or crashes never leaves it behind.
//
// It is held on the folder itself, not on a file in it: removing skyhen.lock, or putting a link
// or another file in its place, lets no second game in. The file is still locked too, for
// games of earlier releases (which lock only the file), and names the process that holds it.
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

    // Locks `dataDir`, making the folder when it is missing. False only when another running
    // game holds it; then `error` is the line to show. A folder that cannot be made or opened is
    // not refused: the settings store reports what it can do there.
    bool Acquire(const std::filesystem::path& dataDir, std::string& error);
    bool held() const { return dirFd_ >= 0; }

    // What became of the locked folder since it was locked.
    enum class Folder {
        Same,     // still at its path
        Deleted,  // removed (the lock now guards nothing anyone else can open)
        Moved,    // its path leads elsewhere now, or nowhere; the folder lives on at `now`
    };
    Folder Check(std::filesystem::path* now = nullptr) const;
    // After the folder was deleted and made again at its path: locks the new one. False, with
    // `error` set, when another game holds it by now.
    bool Relock(std::string& error);

    static std::filesystem::path FileIn(const std::filesystem::path& dataDir) { return dataDir / "skyhen.lock"; }

private:
    void Release();

    std::filesystem::path dir_;
    int dirFd_ = -1;
    int fileFd_ = -1;
};

// The same test for any folder the caller holds open: `fd` is an open descriptor of the folder
// that was at `path`.
SettingsLock::Folder FolderFate(int fd, const std::filesystem::path& path, std::filesystem::path* now);

}  // namespace sky

#include "platform/core/settings_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <system_error>

#include "platform/core/safe_input.h"

namespace sky {

namespace {

// The process number a holder wrote into the lock file, or "".
std::string HolderIn(int dirFd) {
    int fd = ::openat(dirFd, "skyhen.lock", O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return {};
    char buf[32] = {};
    ssize_t n = ::pread(fd, buf, sizeof buf - 1, 0);
    ::close(fd);
    std::string pid;
    for (ssize_t i = 0; i < n && buf[i] >= '0' && buf[i] <= '9'; ++i) pid += buf[i];
    return pid;
}

std::string HeldBy(const std::filesystem::path& dataDir, const std::string& pid) {
    return "another Skyhen" + (pid.empty() ? std::string() : " (process " + pid + ")") +
           " is already using the data folder '" + Excerpt(dataDir.string(), 200) +
           "'; close it first, or give this one its own --data-dir";
}

}  // namespace

SettingsLock::~SettingsLock() { Release(); }

void SettingsLock::Release() {
    // Closing the descriptors releases the locks.
    if (fileFd_ >= 0) ::close(fileFd_);
    if (dirFd_ >= 0) ::close(dirFd_);
    fileFd_ = dirFd_ = -1;
}

bool SettingsLock::Acquire(const std::filesystem::path& dataDir, std::string& error) {
    if (dirFd_ >= 0) return true;
    std::error_code ec;
    std::filesystem::create_directories(dataDir, ec);
    int dirFd = ::open(dataDir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd < 0) return true;
    if (::flock(dirFd, LOCK_EX | LOCK_NB) != 0) {
        bool held = errno == EWOULDBLOCK;
        std::string pid = held ? HolderIn(dirFd) : std::string();
        ::close(dirFd);
        if (!held) return true;  // a file system without locks: nothing to go by
        error = HeldBy(dataDir, pid);
        return false;
    }
    // The file as well, which a game of an earlier release may hold. NOFOLLOW: a link in its
    // place must not make the game create or truncate another file.
    int fd = ::openat(dirFd, "skyhen.lock", O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) fd = ::openat(dirFd, "skyhen.lock", O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    struct stat st {};
    if (fd >= 0 && (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))) {
        ::close(fd);
        fd = -1;
    }
    if (fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        bool held = errno == EWOULDBLOCK;
        ::close(fd);
        fd = -1;
        if (held) {
            error = HeldBy(dataDir, HolderIn(dirFd));
            ::close(dirFd);
            return false;
        }
    }
    // Who holds it, for the message a second copy shows. A read-only lock file keeps its text.
    if (fd >= 0) {
        std::string self = std::to_string(::getpid()) + "\n";
        if (::ftruncate(fd, 0) == 0) {
            ssize_t ignored = ::pwrite(fd, self.data(), self.size(), 0);
            (void)ignored;
        }
    }
    dir_ = dataDir;
    dirFd_ = dirFd;
    fileFd_ = fd;
    return true;
}

SettingsLock::Folder SettingsLock::Check(std::filesystem::path* now) const {
    if (dirFd_ < 0) return Folder::Same;
    return FolderFate(dirFd_, dir_, now);
}

bool SettingsLock::Relock(std::string& error) {
    std::filesystem::path dir = dir_;
    Release();
    return Acquire(dir, error);
}

SettingsLock::Folder FolderFate(int fd, const std::filesystem::path& path, std::filesystem::path* now) {
    struct stat own {};
    if (::fstat(fd, &own) != 0) return SettingsLock::Folder::Same;  // nothing to tell by
    if (own.st_nlink == 0) return SettingsLock::Folder::Deleted;
    struct stat at {};
    if (::stat(path.c_str(), &at) == 0 && at.st_dev == own.st_dev && at.st_ino == own.st_ino)
        return SettingsLock::Folder::Same;
    if (now) {
        std::error_code ec;
        *now = std::filesystem::read_symlink("/proc/self/fd/" + std::to_string(fd), ec);
        if (ec) now->clear();
    }
    return SettingsLock::Folder::Moved;
}

}  // namespace sky

#include "platform/core/settings_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <system_error>

#include "platform/core/safe_input.h"

namespace sky {

SettingsLock::~SettingsLock() {
    if (fd_ >= 0) ::close(fd_);  // releases the lock
}

bool SettingsLock::Acquire(const std::filesystem::path& dataDir, std::string& error) {
    if (fd_ >= 0) return true;
    std::error_code ec;
    std::filesystem::create_directories(dataDir, ec);
    const std::filesystem::path file = FileIn(dataDir);
    // NOFOLLOW: a link in its place must not make the game create or truncate another file.
    int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) fd = ::open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return true;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        bool held = errno == EWOULDBLOCK;
        std::string pid;
        char buf[32] = {};
        ssize_t n = ::pread(fd, buf, sizeof buf - 1, 0);
        for (ssize_t i = 0; i < n && buf[i] >= '0' && buf[i] <= '9'; ++i) pid += buf[i];
        ::close(fd);
        if (!held) return true;
        error = "another Skyhen" + (pid.empty() ? std::string() : " (process " + pid + ")") +
                " is already using the data folder '" + Excerpt(dataDir.string(), 200) +
                "'; close it first, or give this one its own --data-dir";
        return false;
    }
    // Who holds it, for the message a second copy shows. A read-only lock file keeps its text.
    std::string self = std::to_string(::getpid()) + "\n";
    if (::ftruncate(fd, 0) == 0) {
        ssize_t ignored = ::pwrite(fd, self.data(), self.size(), 0);
        (void)ignored;
    }
    fd_ = fd;
    return true;
}

}  // namespace sky

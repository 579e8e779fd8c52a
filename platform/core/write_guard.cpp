/*
 * Checks an output path against files that must stay untouched, and replaces a file's contents in
 * one step. WriteClash tests a target against a guarded list such as the one StoreFiles builds.
 * WriteBeside has its callback fill the file TempBeside made, then renames it over the target.
 * WriteBeside doesn't call WriteClash, so a caller needing the guard must run it first.
 */
#include "platform/core/write_guard.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <system_error>

#include "platform/core/safe_input.h"
#include "platform/core/settings_lock.h"
#include "platform/core/settings_store.h"

namespace sky {

namespace fs = std::filesystem;

namespace {

// weakly_canonical resolves links in the part of the path that exists and keeps the rest, so a
// file not yet made still compares.
fs::path Resolved(const fs::path& p) {
    std::error_code ec;
    fs::path abs = fs::absolute(p, ec);
    if (ec) return p;
    fs::path c = fs::weakly_canonical(abs, ec);
    return ec ? abs.lexically_normal() : c;
}

}  // namespace

std::vector<GuardedFile> StoreFiles(const fs::path& dataDir) {
    if (dataDir.empty()) return {};
    std::vector<GuardedFile> files;
    fs::path db = SettingsStore::FileIn(dataDir);
    for (const char* suffix : {"", "-wal", "-shm"})
        files.push_back({db.string() + suffix, "a settings file of the data folder"});
    files.push_back({SettingsLock::FileIn(dataDir), "the lock file of the data folder"});
    return files;
}

std::string WriteClash(const fs::path& target, const std::vector<GuardedFile>& guarded) {
    struct stat ts {};
    bool exists = ::stat(target.c_str(), &ts) == 0;
    fs::path resolved = Resolved(target);
    for (const GuardedFile& g : guarded) {
        if (g.path.empty()) continue;
        struct stat gs {};
        // Inode numbers are unique only within one device, so both must match; without `exists`,
        // `ts` holds only zeros.
        bool same = exists && ::stat(g.path.c_str(), &gs) == 0 && gs.st_dev == ts.st_dev && gs.st_ino == ts.st_ino;
        if (same || resolved == Resolved(g.path)) return "'" + Excerpt(target.string(), 200) + "' is " + g.what;
    }
    return {};
}

fs::path TempBeside(const fs::path& target, std::string& error) {
    struct stat st {};
    // A missing target fails stat and passes; a link is judged by what it leads to.
    if (::stat(target.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
        error = "'" + Excerpt(target.string(), 200) + "' is not a regular file";
        return {};
    }
    // Staying in the target's directory keeps the rename on one filesystem. A bare "a.txt" has no
    // parent, giving "./.a.txt.XXXXXX".
    fs::path dir = target.parent_path().empty() ? fs::path(".") : target.parent_path();
    std::string temp = (dir / ("." + target.filename().string() + ".XXXXXX")).string();
    // mkstemp replaces the X's in place, so `temp` then holds the real name.
    int fd = ::mkstemp(temp.data());
    if (fd < 0) {
        error = "cannot write '" + Excerpt(target.string(), 200) + "' (" + std::strerror(errno) + ")";
        return {};
    }
    ::fchmod(fd, 0644);
    ::close(fd);
    return temp;
}

bool WriteBeside(const fs::path& target, std::string& error,
                 const std::function<bool(const std::string& file, std::string& error)>& write) {
    fs::path temp = TempBeside(target, error);
    if (temp.empty()) return false;
    if (!write(temp, error)) {
        ::unlink(temp.c_str());
        return false;
    }
    std::error_code ec;
    // The contents become visible here, so `write` must have flushed its output before returning
    // true.
    fs::rename(temp, target, ec);
    if (ec) {
        ::unlink(temp.c_str());
        error = "cannot write '" + Excerpt(target.string(), 200) + "' (" + ec.message() + ")";
        return false;
    }
    return true;
}

}  // namespace sky

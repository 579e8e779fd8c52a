/*
 * Finds the content by testing for a scenes folder relative to the running executable, and falls
 * back to paths fixed at build time. The data folder comes from a chain of fallbacks: the caller's
 * choice, the environment, then the user database. Nothing here creates a folder, and failures
 * come back as empty results, not exceptions from the file checks.
 */
#include "app/paths.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <iostream>
#include <system_error>
#include <vector>

namespace sky {

namespace fs = std::filesystem;

namespace {

fs::path ExecutableDir(const char* argv0) {
    std::error_code ec;
    fs::path self = fs::read_symlink("/proc/self/exe", ec);
    // A successful call clears ec, so the return below judges whichever attempt ran last; with no
    // usable argv0 the first error stands.
    if (ec && argv0 && *argv0) self = fs::absolute(argv0, ec);
    return ec ? fs::path() : self.parent_path();
}

bool HasScenes(const fs::path& root) {
    std::error_code ec;
    // An empty root would otherwise test "scenes" in the working directory.
    return !root.empty() && fs::is_directory(root / "scenes", ec);
}

}  // namespace

ContentPaths FindContent(const char* argv0) {
    ContentPaths p;
    fs::path exeDir = ExecutableDir(argv0);
    if (!exeDir.empty()) {
        // With the program in /opt/x/bin this gives /opt/x/share/skyhen; the ".." is folded as
        // text, without following links.
        fs::path installed = (exeDir / ".." / "share" / "skyhen").lexically_normal();
        if (HasScenes(installed)) {
            p.contentRoot = installed;
            p.assetRoots = {installed};
            return p;
        }
    }
#ifdef SKYHEN_SOURCE_CONTENT
    p.contentRoot = SKYHEN_SOURCE_CONTENT;
#endif
    p.assetRoots.push_back(p.contentRoot);
#ifdef SKYHEN_BUILD_ASSETS
    p.assetRoots.push_back(SKYHEN_BUILD_ASSETS);
#endif
    return p;
}

fs::path DefaultDataDir(std::string_view folder) {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    // The base directory rules ignore a relative XDG_DATA_HOME; a relative HOME is no better.
    if (xdg && *xdg && fs::path(xdg).is_absolute()) return fs::path(xdg) / folder;
    const char* home = std::getenv("HOME");
    if (home && *home && fs::path(home).is_absolute()) return fs::path(home) / ".local" / "share" / folder;
    return {};
}

std::optional<fs::path> ChooseDataDir(const std::string& given) {
    if (!given.empty()) return fs::path(given);
    if (fs::path dir = DefaultDataDir("skyhen"); !dir.empty()) return dir;

    // Started with a bare environment (a service, `env -i`): the user's home folder on record.
    std::vector<char> buf(16384);
    struct passwd pw {};
    struct passwd* found = nullptr;
    uid_t uid = ::getuid();
    std::error_code ec;
    // A user without an entry still returns 0 but leaves found null, so both are tested. The
    // strings in pw live in buf, which must outlast their use.
    if (::getpwuid_r(uid, &pw, buf.data(), buf.size(), &found) == 0 && found && found->pw_dir &&
        fs::path(found->pw_dir).is_absolute() && fs::path(found->pw_dir) != "/" && fs::is_directory(found->pw_dir, ec)) {
        fs::path dir = fs::path(found->pw_dir) / ".local" / "share" / "skyhen";
        std::cerr << "skyhen: neither XDG_DATA_HOME nor HOME is set; keeping progress in '" << dir.string()
                  << "', under the home folder of " << (found->pw_name ? found->pw_name : "this user") << '\n';
        return dir;
    }
    std::cerr << "skyhen: no folder to keep progress in: neither XDG_DATA_HOME nor HOME is set, and user " << uid
              << " has no home folder; set HOME, or give the game one with --data-dir DIR\n";
    return std::nullopt;
}

}  // namespace sky

#include "app/paths.h"

#include <cstdlib>
#include <system_error>

namespace sky {

namespace fs = std::filesystem;

namespace {

fs::path ExecutableDir(const char* argv0) {
    std::error_code ec;
    fs::path self = fs::read_symlink("/proc/self/exe", ec);
    if (ec && argv0 && *argv0) self = fs::absolute(argv0, ec);
    return ec ? fs::path() : self.parent_path();
}

bool HasScenes(const fs::path& root) {
    std::error_code ec;
    return !root.empty() && fs::is_directory(root / "scenes", ec);
}

}  // namespace

ContentPaths FindContent(const char* argv0) {
    ContentPaths p;
    fs::path exeDir = ExecutableDir(argv0);
    if (!exeDir.empty()) {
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
    // The base directory rules ignore a relative XDG_DATA_HOME.
    if (xdg && *xdg && fs::path(xdg).is_absolute()) return fs::path(xdg) / folder;
    const char* home = std::getenv("HOME");
    if (home && *home) return fs::path(home) / ".local" / "share" / folder;
    return {};
}

}  // namespace sky

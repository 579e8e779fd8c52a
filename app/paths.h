// Where the program finds its scenes and assets, and where it keeps the player's data.
#pragma once
#include <filesystem>
#include <string_view>
#include <vector>

namespace sky {

struct ContentPaths {
    std::filesystem::path contentRoot;             // holds scenes/, config/ and assets/
    std::vector<std::filesystem::path> assetRoots;  // searched in order for assets/<kind>/...
};

// An installed program finds its data in ../share/skyhen beside the executable; one run from
// the build tree uses the source tree, plus the build tree for generated sounds.
ContentPaths FindContent(const char* argv0);

// $XDG_DATA_HOME/<folder>, else ~/.local/share/<folder>; empty when neither can be known. The
// game keeps its data in "skyhen", the leaderboard service its database in "skyhen-service".
std::filesystem::path DefaultDataDir(std::string_view folder = "skyhen");

}  // namespace sky

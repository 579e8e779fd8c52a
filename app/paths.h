// Where the program finds its scenes and assets, and where it keeps the player's data.
#pragma once
#include <filesystem>
#include <vector>

namespace sky {

struct ContentPaths {
    std::filesystem::path contentRoot;             // holds scenes/, config/ and assets/
    std::vector<std::filesystem::path> assetRoots;  // searched in order for assets/<kind>/...
};

// An installed program finds its data in ../share/skyhen beside the executable; one run from
// the build tree uses the source tree, plus the build tree for generated sounds.
ContentPaths FindContent(const char* argv0);

// $XDG_DATA_HOME/skyhen, else ~/.local/share/skyhen; empty when neither can be known.
std::filesystem::path DefaultDataDir();

}  // namespace sky

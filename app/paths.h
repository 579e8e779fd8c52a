// Where the program finds its scenes and assets, and where it keeps the player's data.
#pragma once
#include <filesystem>
#include <optional>
#include <string>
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

// $XDG_DATA_HOME/<folder>, else $HOME/.local/share/<folder> (each only when absolute); empty when
// neither can be known. The game keeps its data in "skyhen", the leaderboard service its
// database in "skyhen-service".
std::filesystem::path DefaultDataDir(std::string_view folder = "skyhen");

// Where the player's data goes: `given` (--data-dir) when set; else $XDG_DATA_HOME/skyhen, else
// $HOME/.local/share/skyhen; with neither set, the same under the home folder the system has on
// record for the user, said in one line on stderr. Empty (after one line saying why) when there
// is no home folder at all.
std::optional<std::filesystem::path> ChooseDataDir(const std::string& given);

}  // namespace sky

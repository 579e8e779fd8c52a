// skyhen-art-manifest: measures the size every picture of assets/sprites is drawn at (through
// the game's own scene loader) and writes the plan the build rasterises from:
//
//   MANIFEST            one line a picture: its name, its width x height at each level, and
//                       how the size was found (drawn, set, natural)
//   SIZES_DIR/NAME.txt  the same widths and heights for one picture, rewritten only when they
//                       change, so that the build rasterises again only what changed
//   first-screens.txt   beside MANIFEST: for each scene, the pictures it shows as it loads (the
//                       window makes them ready while the scene before it fades out)
//
// and removes the size files and baked pictures (MANIFEST's folder, <level>x/) of pictures
// that are no longer there.
//
// Usage: skyhen-art-manifest CONTENT_DIR MANIFEST SIZES_DIR
// (CONTENT_DIR holds scenes/ and assets/).
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "app/register_all.h"
#include "platform/reflect.h"
#include "platform/scene_index.h"
#include "tools/artbake/drawn_sizes.h"

namespace fs = std::filesystem;
using namespace sky;

namespace {

std::string ReadAll(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Writes through a temporary file, so a stopped build never leaves half a file behind.
bool WriteFile(const fs::path& file, const std::string& text, bool onlyIfChanged) {
    std::error_code ec;
    if (onlyIfChanged && fs::exists(file, ec) && ReadAll(file) == text) return true;
    fs::path tmp = file;
    tmp += ".tmp";
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        out << text;
        if (!out.flush()) return false;
    }
    fs::rename(tmp, file, ec);
    return !ec;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::cerr << "usage: skyhen-art-manifest CONTENT_DIR MANIFEST SIZES_DIR\n";
        return 2;
    }
    const fs::path content = argv[1], manifestFile = argv[2], sizesDir = argv[3];
    const fs::path sprites = content / "assets" / "sprites";
    std::map<std::string, art::Size> natural;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(sprites, ec)) {
        if (entry.path().extension() != ".svg") continue;
        std::string error;
        art::Size s;
        if (!art::ReadSvgSize(entry.path(), s, error)) {
            std::cerr << "skyhen-art-manifest: " << error << "\n";
            return 1;
        }
        natural[entry.path().stem().string()] = s;
    }
    if (ec) {
        std::cerr << "skyhen-art-manifest: " << sprites.string() << ": " << ec.message() << "\n";
        return 1;
    }

    Registry registry;
    RegisterAllComponents(registry);
    std::map<std::string, art::Size> drawn;
    std::map<int, std::vector<std::string>> firstScreens;
    std::string error;
    std::vector<int> scenes;
    for (int index = 0; index < kSceneCount; ++index) scenes.push_back(index);
    if (!art::MeasureScenes(registry, content, scenes, natural, drawn, error, &firstScreens)) {
        std::cerr << "skyhen-art-manifest: " << error << "\n";
        return 1;
    }
    for (const auto& [name, size] : drawn)
        if (!natural.count(name))
            std::cerr << "skyhen-art-manifest: warning: the scenes draw '" << name << "', but there is no "
                      << (sprites / (name + ".svg")).string() << " (the game will show a placeholder)\n";

    fs::create_directories(sizesDir, ec);
    if (manifestFile.has_parent_path()) fs::create_directories(manifestFile.parent_path(), ec);
    std::ostringstream manifest;
    manifest << "# Every picture of assets/sprites and its pixels at each level (art/<level>x/<name>.qoi)\n"
                "# name";
    for (int level : art::kLevels) manifest << "\t" << level << "x";
    manifest << "\tsize from\n";
    for (const art::Picture& p : art::PlanPictures(natural, drawn)) {
        std::ostringstream sizes;
        for (size_t i = 0; i < std::size(art::kLevels); ++i)
            sizes << (i ? " " : "") << p.width[i] << " " << p.height[i];
        manifest << p.name;
        for (size_t i = 0; i < std::size(art::kLevels); ++i) manifest << "\t" << p.width[i] << "x" << p.height[i];
        manifest << "\t" << p.source << "\n";
        fs::path sizeFile = sizesDir / (p.name + ".txt");
        if (!WriteFile(sizeFile, sizes.str() + "\n", true)) {
            std::cerr << "skyhen-art-manifest: cannot write " << sizeFile.string() << "\n";
            return 1;
        }
    }
    // What is left of pictures since removed from assets/sprites.
    std::vector<fs::path> stale;
    auto prune = [&](const fs::path& dir, const std::string& ext) {
        for (const auto& entry : fs::directory_iterator(dir, ec))
            if (entry.path().extension() == ext && !natural.count(entry.path().stem().string()))
                stale.push_back(entry.path());
    };
    prune(sizesDir, ".txt");
    for (int level : art::kLevels) prune(manifestFile.parent_path() / (std::to_string(level) + "x"), ".qoi");
    for (const fs::path& p : stale) fs::remove(p, ec);

    std::ostringstream first;
    first << "# For each scene index, the pictures its objects show as it loads\n";
    for (const auto& [index, names] : firstScreens) {
        first << index;
        for (const std::string& n : names) first << " " << n;
        first << "\n";
    }
    fs::path firstFile = manifestFile.parent_path() / "first-screens.txt";
    if (!WriteFile(firstFile, first.str(), true)) {
        std::cerr << "skyhen-art-manifest: cannot write " << firstFile.string() << "\n";
        return 1;
    }
    if (!WriteFile(manifestFile, manifest.str(), false)) {
        std::cerr << "skyhen-art-manifest: cannot write " << manifestFile.string() << "\n";
        return 1;
    }
    return 0;
}

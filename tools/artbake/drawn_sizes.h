// The size each picture is drawn at, found by loading the scenes and templates through the
// game's own loader, so that the build can bake every SVG at the pixels it is shown at.
//
// Sizes are canvas pixels at 1x (the 700 x 1280 canvas):
//  - a world sprite: SpriteRenderer.size times the object's scale, through the scene's main
//    camera (the play scene's: 1280 / 28 canvas pixels a world unit);
//  - a tiled material: one repeat, the renderer's size divided by the tiling;
//  - a UI image: its rectangle on the canvas (a pressed look in the same rectangle);
//  - every frame an animator can show, a button's pressed look, and a picture another component
//    names in a field when it has the natural size of the one the renderer shows (a look the
//    component switches to), at the size of the renderer on the same object;
//  - a picture not drawn by any of these: the size of a picture of its set (the same name but
//    for the numbers, e.g. city_2 beside city_1) with the same natural size, else its natural
//    size (the SVG's own width and height).
#pragma once
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace sky {
class Engine;
class Registry;
}

namespace sky::art {

struct Size {
    float w = 0, h = 0;
};

// Largest side of a baked picture at any level; every renderer takes textures this large.
constexpr int kMaxSide = 4096;
// The levels the window picks from: output pixels per canvas pixel.
constexpr int kLevels[] = {SKYHEN_ART_LEVELS};

// Everything the scenes draw, by picture name. `scenes` are scene indices; each is loaded in
// an engine of its own over `contentRoot` (which holds scenes/ and assets/), then every
// template its objects name is copied into it and measured too; templates no scene names are
// measured in the play scene. `natural` holds the pictures there are (name -> SVG size).
// False with `error` (file and what) when a scene or template does not load.
// `firstScreens`, when given, gets for each scene the pictures its objects show as it loads
// (active renderers and images, before anything runs): what its first frame will decode, so the
// window can make them ready while the scene before it fades out.
bool MeasureScenes(Registry& registry, const std::filesystem::path& contentRoot, const std::vector<int>& scenes,
                   const std::map<std::string, Size>& natural, std::map<std::string, Size>& drawn,
                   std::string& error, std::map<int, std::vector<std::string>>* firstScreens = nullptr);

// The SVG's own size from the width and height of its root element, else its viewBox.
bool ReadSvgSize(const std::filesystem::path& file, Size& size, std::string& error);

// A picture's set: its name with each run of digits made '#' ("bg_panel_2_a" -> "bg_panel_#_a").
std::string SetOf(const std::string& name);

struct Picture {
    std::string name;
    int width[std::size(kLevels)] = {};  // pixels at each level
    int height[std::size(kLevels)] = {};
    std::string source;  // "drawn", "set" (sized like another picture of its set) or "natural"
};

// One entry per picture of `natural` (name -> the SVG's size), sized by the rules above.
std::vector<Picture> PlanPictures(const std::map<std::string, Size>& natural, const std::map<std::string, Size>& drawn);

// Pixels of a picture of `size` (canvas pixels at 1x) at `level`, rounded, at least 1, and
// shrunk evenly to kMaxSide.
void PixelsAt(Size size, int level, int& w, int& h);

}  // namespace sky::art

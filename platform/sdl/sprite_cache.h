// The game's pictures as SDL textures. The build bakes every SVG (tools/artbake) into
// assets/art/<level>x/<name>.qoi at the size the game draws it, for each level of output
// pixels per canvas pixel; this cache decodes the level the output needs when a picture is
// first drawn and keeps it for the life of the renderer, so a scene change decodes nothing
// twice. No SVG is read at run time.
#pragma once
#include <functional>
#include <iterator>
#include <string>
#include <unordered_map>

struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Surface;

namespace sky {
class Engine;
}

namespace sky::sdl {

// The baked levels, smallest first (the build's SKYHEN_ART_LEVELS).
constexpr int kArtLevels[] = {SKYHEN_ART_LEVELS};
constexpr int kArtLevelCount = static_cast<int>(std::size(kArtLevels));
// The baked files' format: QOI, which SDL_image decodes about ten times faster than PNG.
constexpr const char* kArtExtension = ".qoi";

struct SpriteImage {
    SDL_Texture* texture = nullptr;
    int width = 0, height = 0;  // texture pixels
    bool placeholder = false;   // the file was missing or broken: a checker stands in
    bool opaque = false;        // no see-through pixel: drawn without blending
};

class SpriteCache {
public:
    SpriteCache(SDL_Renderer* renderer, Engine& engine);
    ~SpriteCache();
    SpriteCache(const SpriteCache&) = delete;
    SpriteCache& operator=(const SpriteCache&) = delete;

    // Output pixels per canvas pixel. Pictures come from the smallest level at least this
    // large (the largest when none is); a change of level drops the textures of the old one.
    void setPixelScale(float scale);
    float pixelScale() const { return scale_; }
    int level() const { return kArtLevels[level_]; }
    // Hears one line per picture that cannot be drawn (default: the engine's log, once each).
    void setLog(std::function<void(const std::string&)> log) { log_ = std::move(log); }

    // The picture for drawing at `drawWidth` x `drawHeight` output pixels: the pixel scale's
    // level, or a larger one when the picture is drawn larger than that level holds it.
    // Never null: a missing or broken file yields the placeholder (and one log line).
    const SpriteImage& Get(const std::string& name, float drawWidth = 0, float drawHeight = 0);

    // Counters for the debug overlay and the start-up measurements.
    int decoded() const { return decoded_; }
    int cachedTextures() const { return static_cast<int>(images_.size()); }
    // Goes up whenever textures are released, so copies made from them can be dropped too.
    int generation() const { return generation_; }

private:
    struct Entry {
        SpriteImage level[kArtLevelCount];
        bool tried[kArtLevelCount] = {};
        bool failed = false;  // no level could be read: the placeholder, logged once
        int fallback = -1;    // its own level could not be read: this one stands in
        std::string problem;  // why a file that is there could not be used
    };
    const SpriteImage* AtLevel(const std::string& name, Entry& e, int level);
    SpriteImage Upload(SDL_Surface* s);
    const SpriteImage& Placeholder();
    void DropImages();

    SDL_Renderer* renderer_;
    Engine& engine_;
    std::function<void(const std::string&)> log_;
    float scale_ = 1;
    int level_ = 0;  // index into kArtLevels
    int decoded_ = 0;
    int generation_ = 0;
    std::unordered_map<std::string, Entry> images_;
    SpriteImage placeholder_;
};

// The level index for `scale` output pixels per canvas pixel.
int ArtLevelFor(float scale);

}  // namespace sky::sdl

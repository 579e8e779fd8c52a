// The game's pictures as SDL textures. The build bakes every SVG (tools/artbake) into
// assets/art/<level>x/<name>.qoi at the size the game draws it, for each level of output
// pixels per canvas pixel. This cache decodes a picture the first time it is drawn, straight
// into its texture, and holds it once:
//   - on SDL's software renderer, at the size it is shown at the window's scale (a window at
//     0.81 of the canvas, say, on a 1080-line screen), so drawing it is a plain copy and no
//     scaled copy of it is kept anywhere else; a GPU renderer takes the level as it is and
//     scales it for nothing;
//   - a picture of one colour throughout is no texture at all: it is drawn as a filled
//     rectangle of that colour;
//   - a picture not drawn for a while is let go (a stage's sky once the next stage has its own),
//     so memory follows what is on screen, not everything ever shown.
// No SVG is read at run time, but in the browser, which draws each picture from its SVG at the
// size it is shown at (sprite_cache_web.cpp).
#pragma once
#include <cstdint>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/sdl/qoi_decode.h"
#include "platform/sdl/tiled_picture.h"

struct SDL_Renderer;
struct SDL_Texture;

namespace sky {
class Engine;
}

namespace sky::sdl {

// The baked levels, smallest first (the build's SKYHEN_ART_LEVELS).
constexpr int kArtLevels[] = {SKYHEN_ART_LEVELS};
constexpr int kArtLevelCount = static_cast<int>(std::size(kArtLevels));
// The baked files' format: QOI, which decodes about ten times faster than PNG.
constexpr const char* kArtExtension = ".qoi";

struct SpriteImage {
    SDL_Texture* texture = nullptr;  // null for a flat picture
    int width = 0, height = 0;       // pixels as held (a flat picture: as baked)
    bool placeholder = false;        // the file was missing or broken: a checker stands in
    bool opaque = false;             // no see-through pixel: drawn without blending
    bool flat = false;               // one colour throughout: drawn as a filled rectangle
    uint32_t colour = 0;             // that colour, 0xAARRGGBB
    // A large picture held in tiles instead of one texture (see tiled_picture.h): only for
    // callers that asked for it, which draw it at its own size.
    std::shared_ptr<const TiledPicture> tiles;
    bool drawable() const { return texture || flat || tiles; }
};

class SpriteCache {
public:
    SpriteCache(SDL_Renderer* renderer, Engine& engine);
    ~SpriteCache();
    SpriteCache(const SpriteCache&) = delete;
    SpriteCache& operator=(const SpriteCache&) = delete;

    // Output pixels per canvas pixel. Pictures come from the smallest level at least this
    // large (the largest when none is); on the software renderer they are held at this scale.
    // A change that alters what is held lets every picture go (they are decoded again as they
    // are drawn).
    void setPixelScale(float scale);
    float pixelScale() const { return scale_; }
    int level() const { return kArtLevels[level_]; }
    // Whether pictures are held at the output's scale (SDL's software renderer) or as baked.
    bool fitsToScale() const { return fit_; }
    // Hears one line per picture that cannot be drawn (default: the engine's log, once each).
    void setLog(std::function<void(const std::string&)> log) { log_ = std::move(log); }
    // Hears every texture the cache lets go, so copies made from it can go too.
    void setOnRelease(std::function<void(SDL_Texture*)> f) { onRelease_ = std::move(f); }

    // The picture for drawing at `drawWidth` x `drawHeight` output pixels: the pixel scale's
    // level, or a larger one when the picture is drawn larger than that level holds it.
    // Never undrawable: a missing or broken file yields the placeholder (and one log line).
    // With `tilesOk`, a large picture on the software renderer may come as tiles (the sky).
    const SpriteImage& Get(const std::string& name, float drawWidth = 0, float drawHeight = 0, bool tilesOk = false);

    // Decodes pictures of `names` that are not held yet, at the pixel scale's level, one after
    // the other while `seconds` last (a picture is begun only when it is likely to fit, or when
    // none was made yet in this call). True once every one of them is held.
    bool Prefetch(const std::vector<std::string>& names, double seconds);

    // Ends a frame: pictures not drawn for kIdleFrames frames are let go, large ones (a stage's
    // sky, a city, a result panel, a tutorial card paged past) after kLargeIdleFrames, so that at
    // a stage change the old stage's and the new one's are held together only briefly, and cards
    // paged through quickly are not all held at once.
    void EndFrame();
    static constexpr long kIdleFrames = 10 * 60;
    static constexpr long kLargeIdleFrames = 30;
    static constexpr long kSweepFrames = 30;  // how often idle pictures are looked for
    static constexpr size_t kLargeBytes = 1u << 20;
    // A picture at least this large is held in tiles where it can be (the skies, 15.3 MB at 1x;
    // the city and building layers, 3-3.6 MB).
    static constexpr size_t kTileBytes = 2u << 20;
    // Let go of at least this many bytes at once, the memory is handed back to the system.
    static constexpr size_t kTrimBytes = 4u << 20;

    // Counters for the debug overlay and the measurements.
    int decoded() const { return decoded_; }
    int cachedTextures() const;
    size_t bytes() const { return bytes_; }  // pixel memory of the textures held
    // Goes up whenever every texture is released, so copies made from them can be dropped too.
    int generation() const { return generation_; }

private:
    struct Entry {
        SpriteImage level[kArtLevelCount];
        bool tried[kArtLevelCount] = {};
        bool failed = false;  // no level could be read: the placeholder, logged once
        int fallback = -1;    // its own level could not be read: this one stands in
        std::string problem;  // why a file that is there could not be used
        long lastUsed = 0;
    };
    const SpriteImage* AtLevel(const std::string& name, Entry& e, int level, bool tilesOk);
    bool Load(const std::string& file, int level, SpriteImage& img, std::string& problem, bool tilesOk);
    const SpriteImage& Placeholder();
#ifdef __EMSCRIPTEN__
    // The browser's pictures come from the page, drawn from their SVG (sprite_cache_web.cpp).
    // 1 drawn, 0 failed (with `problem`), -1 not ready yet on the page (asked again next frame),
    // kNotOnPage when the page has no such picture (it is looked for among the files).
    static constexpr int kNotOnPage = -2;
    int DrawFromPage(const std::string& name, int level, SpriteImage& img, std::string& problem);
#endif
    void Release(SpriteImage& img);
    static size_t Bytes(const SpriteImage& img);
    void DropImages();

    SDL_Renderer* renderer_;
    Engine& engine_;
    std::function<void(const std::string&)> log_;
    std::function<void(SDL_Texture*)> onRelease_;
    bool software_ = false;  // the renderer keeps textures in memory we can write into
    bool fit_ = false;
    float scale_ = 1;
    int level_ = 0;  // index into kArtLevels
    int decoded_ = 0;
    int generation_ = 0;
    long frame_ = 1;
    size_t bytes_ = 0;
    std::unordered_map<std::string, Entry> images_;
    SpriteImage placeholder_;
    std::vector<uint8_t> file_;      // the file being read
    std::vector<uint32_t> scratch_;  // a picture decoded before it is scaled
    bool scratchUsed_ = false;
};

// The level index for `scale` output pixels per canvas pixel.
int ArtLevelFor(float scale);

}  // namespace sky::sdl

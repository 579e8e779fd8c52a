// SVG sprites rasterised with librsvg into SDL textures, at the pixel scale of the window, and
// kept for the life of the renderer so that a scene change does not rasterise them again.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>

struct SDL_Renderer;
struct SDL_Texture;
struct _RsvgHandle;

namespace sky {
class Engine;
}

namespace sky::sdl {

struct SpriteImage {
    SDL_Texture* texture = nullptr;
    int width = 0, height = 0;  // texture pixels
    bool placeholder = false;   // the file was missing or broken: a checker stands in
    bool opaque = false;        // no see-through pixel: drawn without blending
};

class SpriteCache {
public:
    // `log` hears one line per sprite that cannot be drawn (default: stderr via the engine).
    SpriteCache(SDL_Renderer* renderer, Engine& engine);
    ~SpriteCache();
    SpriteCache(const SpriteCache&) = delete;
    SpriteCache& operator=(const SpriteCache&) = delete;

    // Output pixels per canvas pixel. A change drops the rasters made at the old scale; the
    // parsed files stay.
    void setPixelScale(float scale);
    float pixelScale() const { return scale_; }
    void setLog(std::function<void(const std::string&)> log) { log_ = std::move(log); }

    // The sprite rasterised for drawing at `drawWidth` x `drawHeight` output pixels. Sprites are
    // rasterised at their natural size times the pixel scale, or at a larger or smaller step of
    // it when drawn far from that size, so an animated scale does not rasterise every frame.
    // Never null: a missing or broken file yields the placeholder (and one log line).
    const SpriteImage& Get(const std::string& name, float drawWidth = 0, float drawHeight = 0);
    // Natural size in canvas pixels (the SVG's own width and height); false when unknown.
    bool NaturalSize(const std::string& name, float& width, float& height);

    // Counters for the debug overlay and the start-up measurements.
    int rasterised() const { return rasterised_; }
    int cachedTextures() const { return static_cast<int>(images_.size()); }
    // Goes up whenever rasters are released, so copies made from them can be dropped too.
    int generation() const { return generation_; }

private:
    struct Source {
        _RsvgHandle* handle = nullptr;
        double width = 0, height = 0;
        bool failed = false;
    };
    Source& Load(const std::string& name);
    SpriteImage Rasterise(const std::string& name, Source& src, float level);
    const SpriteImage& Placeholder();
    void DropImages();

    SDL_Renderer* renderer_;
    Engine& engine_;
    std::function<void(const std::string&)> log_;
    float scale_ = 1;
    int rasterised_ = 0;
    int generation_ = 0;
    std::unordered_map<std::string, Source> sources_;
    std::unordered_map<std::string, SpriteImage> images_;  // "name@level"
    SpriteImage placeholder_;
};

// Converts cairo's premultiplied ARGB32 rows into straight-alpha ARGB8888 in place, because the
// software renderer refuses the custom blend mode premultiplied pixels would need.
void Unpremultiply(unsigned char* pixels, int width, int height, int pitch);

}  // namespace sky::sdl

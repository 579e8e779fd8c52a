// Draws what the runtime holds: the world's sprites through the main orthographic camera, then
// the UI canvases, then the games service's overlays, into the renderer's current target. The
// target is the 700 x 1280 canvas at `pixelScale` output pixels per canvas pixel, so art and
// text are made at the pixels they are shown at.
#pragma once
#include <string>
#include <vector>

#include "platform/sdl/sprite_cache.h"
#include "platform/sdl/text_renderer.h"
#include "platform/sdl/variant_cache.h"
#include "platform/types.h"

struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Rect;
struct SDL_FRect;

namespace sky {
class Engine;
class GameObject;
class SpriteRenderer;
class Image;
class Text;
class RectTransform;
}

namespace sky::sdl {

// Where the canvas sits in an output of `outW` x `outH` pixels: as large as fits, centred, the
// rest left to the bars.
struct Letterbox {
    float x = 0, y = 0, w = 0, h = 0;
    float scale = 1;  // output pixels per canvas pixel
};
Letterbox FitCanvas(int outW, int outH);

class SceneRenderer {
public:
    SceneRenderer(SDL_Renderer* renderer, Engine& engine);
    ~SceneRenderer();
    SceneRenderer(const SceneRenderer&) = delete;
    SceneRenderer& operator=(const SceneRenderer&) = delete;

    void setPixelScale(float scale);
    float pixelScale() const { return scale_; }
    // Output size of the canvas at the pixel scale.
    int outputWidth() const;
    int outputHeight() const;

    // The whole frame: background, world, UI, service overlays.
    void Draw();
    // Lines of the debug overlay in the top-left corner.
    void DrawInfo(const std::vector<std::string>& lines);
    // A short notice (sound on and off, volume changes), fading with `alpha` (overlays.cpp).
    void DrawToast(const std::string& text, float alpha);

    // Canvas-pixel painting (y down from the canvas top) for what is drawn over the game: the
    // games service's screens and the notices (platform/sdl/overlays.cpp).
    void FillCanvas(float x, float y, float w, float h, const Color& c);
    void TextCanvas(const std::string& s, float x, float y, float w, float h, float size, const Color& c,
                    Align align = Align::Center, bool wrap = true, const Color& outline = Color{0, 0, 0, 0},
                    bool bold = true, bool fit = false);
    // A sprite at (x, y) top-left, `fill` of it from the left.
    void SpriteCanvas(const std::string& name, float x, float y, float w, float h, const Color& c = Color{1, 1, 1, 1},
                      float fill = 1);

    SpriteCache& sprites() { return sprites_; }
    const VariantCache& variants() const { return variants_; }
    TextRenderer& text() { return text_; }
    // SDL's software renderer: scaled, turned and tinted copies go through ready-made variants.
    bool software() const { return software_; }
    void setUseVariants(bool on) { useVariants_ = on; }

    struct Stats {
        int sprites = 0, images = 0, labels = 0;
        bool cleared = false;  // the frame began with a clear (no opaque layer covered it)
    };
    const Stats& stats() const { return stats_; }

private:
    struct Quad {  // output pixels, unrotated, top-left origin; pivot relative to x, y
        float x, y, w, h;
        float angle = 0;  // clockwise on screen, degrees
        float pivotX = 0, pivotY = 0;
    };
    void DrawWorld();
    // Where the sprite lands in the output; false when it is too small or off screen.
    bool SpriteQuad(const SpriteRenderer& sr, float left, float top, float ppu, Quad& q) const;
    bool CoversOutput(const SpriteRenderer& sr, float left, float top, float ppu);
    static Vec2 Repeats(Vec2 tiling);
    void DrawSprite(SpriteRenderer& r, float left, float top, float ppu);
    void DrawTiled(const std::string& texture, const Quad& q, Vec2 tiling, Vec2 offset, const Color& c);
    void DrawUi();
    void DrawImage(GameObject& o, Image& img, const RectTransform& rt);
    void DrawLabel(GameObject& o, Text& t, const RectTransform& rt);
    void DrawServices();

    // Primitives in output pixels.
    void Copy(SDL_Texture* tex, const int* src, const Quad& q, const Color& c, int flip = 0);
    void CopyTiles(const TiledPicture& tiles, const int* src, const Quad& q, const Color& c);
    // A picture of the cache: copied, or filled with its colour when it is one colour throughout.
    void DrawPicture(const SpriteImage& img, const int* src, const Quad& q, const Color& c, int flip = 0);
    static Color FlatColour(const SpriteImage& img, const Color& tint);
    void Fill(const Quad& q, const Color& c);
    // Narrows an unturned scaled copy to the part inside the output; false when none is.
    bool ClipToOutput(SDL_Rect& src, SDL_FRect& dst) const;
    void RadialFill(SDL_Texture* tex, const Quad& q, float amount, int origin, const Color& c);

    SDL_Renderer* r_;
    Engine& engine_;
    SpriteCache sprites_;
    TextRenderer text_;
    float scale_ = 1;
    bool software_ = false;
    bool useVariants_ = true;
    VariantCache variants_;
    int spriteGeneration_ = -1;
    Stats stats_;
    std::vector<SpriteRenderer*> order_;
};

}  // namespace sky::sdl

namespace sky::sdl {

// The canvas pass of a frame: the scene is drawn into a texture of the canvas at the raster
// scale, then that texture is put letterboxed on the output (black bars), once. Drawing the
// scene at a scale of 1 inside the texture avoids the software renderer's misplaced rotated
// copies under a logical scale.
class FrameComposer {
public:
    explicit FrameComposer(SDL_Renderer* renderer) : r_(renderer) {}
    ~FrameComposer();
    FrameComposer(const FrameComposer&) = delete;
    FrameComposer& operator=(const FrameComposer&) = delete;

    // Points drawing at the canvas texture of `w` x `h` pixels (made or remade as needed).
    // False when the renderer has no render targets: draw straight to the output then.
    bool BeginCanvas(int w, int h);
    // Back to the output: bars, then the canvas into `box`.
    void EndCanvas(const Letterbox& box);
    SDL_Texture* canvas() const { return target_; }
    // Forgets the texture (the renderer lost it).
    void Reset();

private:
    SDL_Renderer* r_;
    SDL_Texture* target_ = nullptr;
    int w_ = 0, h_ = 0;
};

// Paints the output outside `box` black (the frame's clear painted it the background colour).
void FillBars(SDL_Renderer* renderer, const Letterbox& box);

// Reads `w` x `h` pixels of the current target and writes them as a PNG.
bool SavePng(SDL_Renderer* renderer, int w, int h, const std::string& file, std::string& error);

}  // namespace sky::sdl

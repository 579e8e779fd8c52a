// The browser build's pictures: drawn by the page from their SVG (tools/web/art.js) at the size
// they are shown at, then copied into their texture. The page copies the drawing straight into
// the GL texture where SDL renders with WebGL, so a picture's pixels never pass through the
// program's memory (which a browser never gives back); SDL's software renderer gets the pixels.
#ifdef __EMSCRIPTEN__
#include <algorithm>
#include <cmath>

#include <SDL.h>
#include <emscripten.h>

#include "platform/sdl/sprite_cache.h"

namespace sky::sdl {

namespace {

// 1 for a drawing, 2 for a picture of one colour (in *colour), 0 when the page has no such
// picture; the size at 1x in *w and *h.
EM_JS(int, skyhen_art_facts, (const char* name, int* w, int* h, uint32_t* colour), {
    var facts = Module['artFacts'] ? Module['artFacts'](UTF8ToString(name)) : null;
    if (!facts) return 0;
    HEAP32[w >> 2] = facts[0];
    HEAP32[h >> 2] = facts[1];
    if (facts[2] < 0) return 1;
    HEAPU32[colour >> 2] = facts[2];
    return 2;
});

// Draws the picture at w x h into the texture bound to GL_TEXTURE_2D; 0 when it cannot.
EM_JS(int, skyhen_art_upload, (const char* name, int w, int h), {
    var canvas = Module['artCanvas'](UTF8ToString(name), w, h);
    if (!canvas || typeof GLctx === 'undefined' || !GLctx) return 0;
    // Straight alpha, as SDL blends it (WebGL's default for a canvas copied in).
    GLctx.texImage2D(GLctx.TEXTURE_2D, 0, GLctx.RGBA, GLctx.RGBA, GLctx.UNSIGNED_BYTE, canvas);
    return 1;
});

// Draws the picture at w x h into out (w * h pixels, RGBA bytes); 0 when it cannot.
EM_JS(int, skyhen_art_pixels, (const char* name, int w, int h, void* out), {
    var canvas = Module['artCanvas'](UTF8ToString(name), w, h);
    if (!canvas) return 0;
    HEAPU8.set(canvas.getContext('2d').getImageData(0, 0, w, h).data, out);
    return 1;
});

}  // namespace

bool SpriteCache::PageHas(const std::string& name) const {
    int w = 0, h = 0;
    uint32_t colour = 0;
    return skyhen_art_facts(name.c_str(), &w, &h, &colour) != 0;
}

bool SpriteCache::DrawFromPage(const std::string& name, int level, SpriteImage& img, std::string& problem) {
    int w = 0, h = 0;
    uint32_t colour = 0;
    const int kind = skyhen_art_facts(name.c_str(), &w, &h, &colour);
    img = SpriteImage{};
    if (kind == 2) {
        // One colour throughout: a filled rectangle draws it, as the baked single pixel would.
        img.flat = true;
        img.colour = colour;
        img.width = img.height = 1;
        img.opaque = (colour >> 24) == 0xff;
        return true;
    }
    // At the output's own scale, however fine: a level above it (a picture the game scales
    // up) is that many times larger again.
    const float k = scale_ * static_cast<float>(kArtLevels[level]) / static_cast<float>(kArtLevels[level_]);
    int tw = std::max(1, static_cast<int>(std::lround(w * k)));
    int th = std::max(1, static_cast<int>(std::lround(h * k)));
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(renderer_, &info) == 0 && info.max_texture_width > 0 && info.max_texture_height > 0) {
        // Larger than a texture may be: as large as it may, in its own shape.
        const float fit = std::min({1.f, static_cast<float>(info.max_texture_width) / static_cast<float>(tw),
                                    static_cast<float>(info.max_texture_height) / static_cast<float>(th)});
        tw = std::max(1, static_cast<int>(std::floor(tw * fit)));
        th = std::max(1, static_cast<int>(std::floor(th * fit)));
    }
    SDL_Texture* tex = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ABGR8888,
                                         software_ ? SDL_TEXTUREACCESS_STREAMING : SDL_TEXTUREACCESS_STATIC, tw, th);
    if (!tex) {
        problem = "picture '" + name + "': cannot be made a texture (" + SDL_GetError() + ")";
        return false;
    }
    bool drawn = false;
    if (!software_ && SDL_GL_BindTexture(tex, nullptr, nullptr) == 0) {
        drawn = skyhen_art_upload(name.c_str(), tw, th) != 0;
        SDL_GL_UnbindTexture(tex);
    } else {
        scratchUsed_ = true;
        scratch_.resize(static_cast<size_t>(tw) * th);
        drawn = skyhen_art_pixels(name.c_str(), tw, th, scratch_.data()) != 0 &&
                SDL_UpdateTexture(tex, nullptr, scratch_.data(), tw * 4) == 0;
    }
    if (!drawn) {
        SDL_DestroyTexture(tex);
        problem = "picture '" + name + "': the page could not draw it at " + std::to_string(tw) + " x " +
                  std::to_string(th);
        return false;
    }
    SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(tex, SDL_ScaleModeLinear);
    img.texture = tex;
    img.width = tw;
    img.height = th;
    bytes_ += static_cast<size_t>(tw) * th * 4;
    return true;
}

}  // namespace sky::sdl
#endif

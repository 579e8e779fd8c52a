#include "platform/sdl/page_art.h"

#ifdef __EMSCRIPTEN__
#include <algorithm>
#include <cmath>

#include <SDL.h>
#include <emscripten.h>

namespace sky::sdl {

namespace {

// 1 for a drawing, 2 for a picture of one colour (in *colour), 3 for a drawing not ready yet, 0
// when the page has no such picture; the size at 1x in *w and *h.
EM_JS(int, skyhen_art_facts, (const char* name, int* w, int* h, uint32_t* colour), {
    var facts = Module['artFacts'] ? Module['artFacts'](UTF8ToString(name)) : null;
    if (!facts) return 0;
    HEAP32[w >> 2] = facts[0];
    HEAP32[h >> 2] = facts[1];
    if (facts[2] === -1) return 1;
    if (facts[2] === -2) return 3;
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

bool FindPageArt(const std::string& name, PageArtFacts& facts) {
    facts = PageArtFacts{};
    const int kind = skyhen_art_facts(name.c_str(), &facts.width, &facts.height, &facts.colour);
    facts.flat = kind == 2;
    facts.pending = kind == 3;
    return kind != 0;
}

SDL_Texture* DrawPageArt(SDL_Renderer* renderer, const std::string& name, int w, int h, std::string& problem,
                         std::vector<uint32_t>& scratch) {
    SDL_RendererInfo info{};
    const bool software = SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
    if (info.max_texture_width > 0 && info.max_texture_height > 0) {
        // Larger than a texture may be: as large as it may, in its own shape.
        const float fit = std::min({1.f, static_cast<float>(info.max_texture_width) / static_cast<float>(w),
                                    static_cast<float>(info.max_texture_height) / static_cast<float>(h)});
        w = std::max(1, static_cast<int>(std::floor(w * fit)));
        h = std::max(1, static_cast<int>(std::floor(h * fit)));
    }
    SDL_Texture* tex = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ABGR8888,
                                         software ? SDL_TEXTUREACCESS_STREAMING : SDL_TEXTUREACCESS_STATIC, w, h);
    if (!tex) {
        problem = "picture '" + name + "': cannot be made a texture (" + SDL_GetError() + ")";
        return nullptr;
    }
    bool drawn = false;
    if (!software && SDL_GL_BindTexture(tex, nullptr, nullptr) == 0) {
        drawn = skyhen_art_upload(name.c_str(), w, h) != 0;
        SDL_GL_UnbindTexture(tex);
    } else {
        scratch.resize(static_cast<size_t>(w) * h);
        drawn = skyhen_art_pixels(name.c_str(), w, h, scratch.data()) != 0 &&
                SDL_UpdateTexture(tex, nullptr, scratch.data(), w * 4) == 0;
    }
    if (!drawn) {
        SDL_DestroyTexture(tex);
        problem = "picture '" + name + "': the page could not draw it at " + std::to_string(w) + " x " + std::to_string(h);
        return nullptr;
    }
    SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(tex, SDL_ScaleModeLinear);
    return tex;
}

}  // namespace sky::sdl
#endif

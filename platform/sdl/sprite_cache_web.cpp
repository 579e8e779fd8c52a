// The browser build's pictures: drawn by the page from their SVG at the size they are shown at
// (platform/sdl/page_art.h).
#ifdef __EMSCRIPTEN__
#include <algorithm>
#include <cmath>

#include <SDL.h>

#include "platform/sdl/page_art.h"
#include "platform/sdl/sprite_cache.h"

namespace sky::sdl {

int SpriteCache::DrawFromPage(const std::string& name, int level, SpriteImage& img, std::string& problem) {
    PageArtFacts facts;
    img = SpriteImage{};
    if (!FindPageArt(name, facts)) return kNotOnPage;
    if (facts.pending) return -1;
    if (facts.flat) {
        // One colour throughout: a filled rectangle draws it, as the baked single pixel would.
        img.flat = true;
        img.colour = facts.colour;
        img.width = img.height = 1;
        img.opaque = (facts.colour >> 24) == 0xff;
        return 1;
    }
    // At the output's own scale, however fine: a level above it (a picture the game scales
    // up) is that many times larger again.
    const float k = scale_ * static_cast<float>(kArtLevels[level]) / static_cast<float>(kArtLevels[level_]);
    const int w = std::max(1, static_cast<int>(std::lround(facts.width * k)));
    const int h = std::max(1, static_cast<int>(std::lround(facts.height * k)));
    scratchUsed_ = true;
    SDL_Texture* tex = DrawPageArt(renderer_, name, w, h, problem, scratch_);
    if (!tex) return 0;
    int tw = w, th = h;
    SDL_QueryTexture(tex, nullptr, nullptr, &tw, &th);
    img.texture = tex;
    img.width = tw;
    img.height = th;
    bytes_ += static_cast<size_t>(tw) * th * 4;
    return 1;
}

}  // namespace sky::sdl
#endif

#include "platform/sdl/sprite_cache.h"

#include <SDL.h>
#include <SDL_image.h>

#include "platform/core/engine.h"

namespace sky::sdl {

int ArtLevelFor(float scale) {
    for (int i = 0; i < kArtLevelCount; ++i)
        if (kArtLevels[i] >= scale * 0.999f) return i;
    return kArtLevelCount - 1;
}

namespace {
std::string LevelFolder(int index) { return "art/" + std::to_string(kArtLevels[index]) + "x"; }
}  // namespace

SpriteCache::SpriteCache(SDL_Renderer* renderer, Engine& engine) : renderer_(renderer), engine_(engine) {
    log_ = [this](const std::string& line) { engine_.LogOnce(line); };
}

SpriteCache::~SpriteCache() {
    DropImages();
    if (placeholder_.texture) SDL_DestroyTexture(placeholder_.texture);
}

void SpriteCache::DropImages() {
    ++generation_;
    for (auto& [name, e] : images_)
        for (SpriteImage& img : e.level)
            if (img.texture) SDL_DestroyTexture(img.texture);
    images_.clear();
}

void SpriteCache::setPixelScale(float scale) {
    if (!(scale > 0)) return;
    scale_ = scale;
    int level = ArtLevelFor(scale);
    if (level == level_) return;
    level_ = level;
    DropImages();
}

const SpriteImage& SpriteCache::Placeholder() {
    if (placeholder_.texture) return placeholder_;
    // An 8 x 8 magenta and black checker, scaled nearest so its squares stay sharp.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 8, 8, 32, SDL_PIXELFORMAT_ARGB8888);
    if (s) {
        for (int y = 0; y < 8; ++y) {
            auto* row = reinterpret_cast<uint32_t*>(static_cast<unsigned char*>(s->pixels) + y * s->pitch);
            for (int x = 0; x < 8; ++x) row[x] = ((x / 2 + y / 2) % 2) ? 0xff000000u : 0xffff00ffu;
        }
        placeholder_.texture = SDL_CreateTextureFromSurface(renderer_, s);
        SDL_FreeSurface(s);
    }
    if (placeholder_.texture) {
        SDL_SetTextureBlendMode(placeholder_.texture, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(placeholder_.texture, SDL_ScaleModeNearest);
    }
    placeholder_.width = placeholder_.height = 8;
    placeholder_.placeholder = true;
    return placeholder_;
}

SpriteImage SpriteCache::Upload(SDL_Surface* decoded) {
    SpriteImage img;
    // Straight alpha in the word order the software renderer blends fastest (ARGB8888). The
    // decoder's RGBA bytes are turned round in place, so the largest pictures are not held
    // three times over while they go up.
    SDL_Surface* s = nullptr;
    if (decoded->format->format == SDL_PIXELFORMAT_ARGB8888) {
        s = decoded;
    } else if (decoded->format->format == SDL_PIXELFORMAT_ABGR8888 && SDL_LockSurface(decoded) == 0) {
        for (int y = 0; y < decoded->h; ++y) {
            auto* row = reinterpret_cast<uint32_t*>(static_cast<unsigned char*>(decoded->pixels) +
                                                    static_cast<size_t>(y) * decoded->pitch);
            for (int x = 0; x < decoded->w; ++x) {
                uint32_t p = row[x];
                row[x] = (p & 0xff00ff00u) | ((p & 0xffu) << 16) | ((p >> 16) & 0xffu);
            }
        }
        SDL_UnlockSurface(decoded);
        s = SDL_CreateRGBSurfaceWithFormatFrom(decoded->pixels, decoded->w, decoded->h, 32, decoded->pitch,
                                               SDL_PIXELFORMAT_ARGB8888);
    } else {
        s = SDL_ConvertSurfaceFormat(decoded, SDL_PIXELFORMAT_ARGB8888, 0);
    }
    if (!s) return img;
    // A picture with no see-through pixel is copied without blending, which is cheaper.
    bool opaque = true;
    for (int y = 0; y < s->h && opaque; ++y) {
        auto* row = reinterpret_cast<const uint32_t*>(static_cast<const unsigned char*>(s->pixels) +
                                                      static_cast<size_t>(y) * s->pitch);
        for (int x = 0; x < s->w; ++x)
            if ((row[x] >> 24) != 0xff) {
                opaque = false;
                break;
            }
    }
    img.texture = SDL_CreateTextureFromSurface(renderer_, s);
    img.width = s->w;
    img.height = s->h;
    if (s != decoded) SDL_FreeSurface(s);
    if (!img.texture) return img;
    SDL_SetTextureBlendMode(img.texture, opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(img.texture, SDL_ScaleModeLinear);
    img.opaque = opaque;
    return img;
}

const SpriteImage* SpriteCache::AtLevel(const std::string& name, Entry& e, int level) {
    if (e.tried[level]) return e.level[level].texture ? &e.level[level] : nullptr;
    e.tried[level] = true;
    auto file = engine_.FindAsset(LevelFolder(level), name, kArtExtension);
    // The browser build ships the pictures as palette PNGs, the smaller download.
    if (file.empty()) file = engine_.FindAsset(LevelFolder(level), name, ".png");
    if (file.empty()) return nullptr;
    SDL_Surface* s = IMG_Load(file.c_str());
    if (!s) {
        if (e.problem.empty())
            e.problem = file.string() + ": cannot be read as a picture (" + IMG_GetError() + ")";
        return nullptr;
    }
    e.level[level] = Upload(s);
    SDL_FreeSurface(s);
    if (!e.level[level].texture) {
        if (e.problem.empty()) e.problem = file.string() + ": cannot be made a texture (" + SDL_GetError() + ")";
        return nullptr;
    }
    ++decoded_;
    return &e.level[level];
}

const SpriteImage& SpriteCache::Get(const std::string& name, float drawWidth, float drawHeight) {
    Entry& e = images_[name];
    if (e.failed) return Placeholder();
    if (e.fallback >= 0) return e.level[e.fallback];
    int i = level_;
    const SpriteImage* img = AtLevel(name, e, i);
    // Drawn larger than this level holds it (a picture scaled up by the game): the next one.
    while (img && i + 1 < kArtLevelCount && (drawWidth > img->width + 1 || drawHeight > img->height + 1)) {
        const SpriteImage* up = AtLevel(name, e, i + 1);
        if (!up) break;
        img = up;
        ++i;
    }
    if (img) return *img;
    // Missing or broken at its level: any level there is, scaled, beats the checker.
    std::string why = e.problem.empty() ? "sprite '" + name + "': no baked picture assets/" + LevelFolder(level_) + "/" +
                                              name + kArtExtension + " (the build makes it from assets/sprites/" +
                                              name + ".svg)"
                                        : e.problem;
    for (int j = 0; j < kArtLevelCount; ++j)
        if ((img = AtLevel(name, e, j))) {
            e.fallback = j;
            log_(why + "; drawing the " + std::to_string(kArtLevels[j]) + "x picture instead");
            return *img;
        }
    e.failed = true;
    log_(e.problem.empty() ? why + "; drawing a placeholder" : e.problem + "; drawing a placeholder");
    return Placeholder();
}

}  // namespace sky::sdl

#include "platform/sdl/sprite_cache.h"

#include <algorithm>
#include <cmath>

#ifdef __GLIBC__
#include <malloc.h>
#endif

#include <SDL.h>

#include "platform/core/engine.h"
#include "platform/sdl/qoi_decode.h"

namespace sky::sdl {

int ArtLevelFor(float scale) {
    for (int i = 0; i < kArtLevelCount; ++i)
        if (kArtLevels[i] >= scale * 0.999f) return i;
    return kArtLevelCount - 1;
}

namespace {

std::string LevelFolder(int index) { return "art/" + std::to_string(kArtLevels[index]) + "x"; }

// Pictures larger than this are refused as broken rather than given a gigabyte.
constexpr int64_t kMostPixels = 64ll * 1024 * 1024;

bool ReadFile(const std::string& file, std::vector<uint8_t>& out, std::string& error) {
    SDL_RWops* rw = SDL_RWFromFile(file.c_str(), "rb");
    if (!rw) {
        error = SDL_GetError();
        return false;
    }
    Sint64 size = SDL_RWsize(rw);
    bool ok = size > 0 && size <= kMostPixels * 5;
    if (ok) {
        out.resize(static_cast<size_t>(size));
        ok = SDL_RWread(rw, out.data(), 1, out.size()) == out.size();
    }
    if (!ok) error = size > 0 ? "cannot read it" : "the file is empty";
    SDL_RWclose(rw);
    return ok;
}

// Linear filtering of straight alpha pulls the colour of clear pixels (black) into the edges:
// a see-through picture is scaled with its colour weighted by its alpha, then divided back.
void Premultiply(uint32_t* px, size_t n) {
    for (size_t i = 0; i < n; ++i) {
        uint32_t p = px[i], a = p >> 24;
        if (a == 255) continue;
        if (a == 0) {
            px[i] = 0;
            continue;
        }
        auto mul = [a](uint32_t c) { return (c * a + 127) / 255; };
        px[i] = a << 24 | mul((p >> 16) & 0xff) << 16 | mul((p >> 8) & 0xff) << 8 | mul(p & 0xff);
    }
}

void Unpremultiply(uint8_t* pixels, int w, int h, int pitch) {
    for (int y = 0; y < h; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(pixels + static_cast<ptrdiff_t>(y) * pitch);
        for (int x = 0; x < w; ++x) {
            uint32_t p = row[x], a = p >> 24;
            if (a == 255 || a == 0) continue;
            auto div = [a](uint32_t c) { return std::min<uint32_t>(255, (c * 255 + a / 2) / a); };
            row[x] = a << 24 | div((p >> 16) & 0xff) << 16 | div((p >> 8) & 0xff) << 8 | div(p & 0xff);
        }
    }
}

}  // namespace

SpriteCache::SpriteCache(SDL_Renderer* renderer, Engine& engine) : renderer_(renderer), engine_(engine) {
    log_ = [this](const std::string& line) { engine_.LogOnce(line); };
    SDL_RendererInfo info{};
    software_ = SDL_GetRendererInfo(renderer, &info) == 0 && info.name && std::string(info.name) == "software";
#ifdef __EMSCRIPTEN__
    fit_ = true;  // the page draws every picture at the size it is shown at
#else
    fit_ = software_;
#endif
}

SpriteCache::~SpriteCache() {
    DropImages();
    if (placeholder_.texture) SDL_DestroyTexture(placeholder_.texture);
}

int SpriteCache::cachedTextures() const {
    int n = 0;
    for (auto& [name, e] : images_)
        for (const SpriteImage& img : e.level) n += img.drawable() ? 1 : 0;
    return n;
}

size_t SpriteCache::Bytes(const SpriteImage& img) {
    if (img.tiles) return img.tiles->bytes();
    return img.texture ? static_cast<size_t>(img.width) * img.height * 4 : 0;
}

void SpriteCache::Release(SpriteImage& img) {
    if (img.texture) {
        if (onRelease_) onRelease_(img.texture);
        SDL_DestroyTexture(img.texture);
    }
    bytes_ -= Bytes(img);
    img = SpriteImage{};
}

void SpriteCache::DropImages() {
    ++generation_;
    for (auto& [name, e] : images_)
        for (SpriteImage& img : e.level)
            if (img.texture) SDL_DestroyTexture(img.texture);
    images_.clear();
    bytes_ = 0;
}

void SpriteCache::setPixelScale(float scale) {
    if (!(scale > 0)) return;
    int level = ArtLevelFor(scale);
    bool changed = level != level_ || (fit_ && std::abs(scale - scale_) > 1e-4f);
    scale_ = scale;
    if (!changed) return;
    level_ = level;
    DropImages();
}

void SpriteCache::EndFrame() {
    ++frame_;
    if (!scratchUsed_ && (!scratch_.empty() || !file_.empty())) {
        // Decoding is over for now: the buffers go rather than sit at the largest picture's size.
        std::vector<uint32_t>().swap(scratch_);
        std::vector<uint8_t>().swap(file_);
    }
    scratchUsed_ = false;
    if (frame_ % kSweepFrames != 0) return;
    [[maybe_unused]] const size_t before = bytes_;
    for (auto& [name, e] : images_) {
        const long idle = frame_ - e.lastUsed;
        if (idle <= kLargeIdleFrames) continue;
        for (int i = 0; i < kArtLevelCount; ++i)
            if (e.level[i].drawable() && (idle > kIdleFrames || Bytes(e.level[i]) >= kLargeBytes)) {
                Release(e.level[i]);
                e.tried[i] = false;  // decoded again if it is drawn again
            }
    }
#ifdef __GLIBC__
    // The allocator keeps freed blocks for reuse, so a stage's sky given back would stay in the
    // process's memory for good: what it holds free is handed back to the system (a few
    // milliseconds, at a stage change or after a scene, not in ordinary frames).
    if (before - bytes_ >= kTrimBytes) malloc_trim(0);
#endif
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

bool SpriteCache::Load(const std::string& file, int level, SpriteImage& img, std::string& problem, bool tilesOk) {
    std::string error;
    QoiInfo info;
    scratchUsed_ = true;
    bool readable = ReadFile(file, file_, error) && ReadQoiInfo(file_.data(), file_.size(), info, error);
    if (readable && static_cast<int64_t>(info.width) * info.height > kMostPixels) {
        error = "a picture of " + std::to_string(info.width) + " x " + std::to_string(info.height) + " pixels";
        readable = false;
    }
    if (!readable) {
        problem = file + ": cannot be read as a picture (" + error + ")";
        return false;
    }
    const int w = info.width, h = info.height;
    // On the software renderer the picture is held at the size it is shown at this scale.
    float k = fit_ && level == level_ ? scale_ / static_cast<float>(kArtLevels[level]) : 1.f;
    int tw = w, th = h;
    if (std::abs(k - 1) > 1e-3f) {
        tw = std::max(1, static_cast<int>(std::lround(w * k)));
        th = std::max(1, static_cast<int>(std::lround(h * k)));
    }
    auto textureError = [&] { problem = file + ": cannot be made a texture (" + SDL_GetError() + ")"; };
    if (tilesOk && software_ && tw == w && th == h && static_cast<size_t>(w) * h * 4 >= kTileBytes) {
        auto tiles = TiledPicture::Make(renderer_, file_.data(), file_.size(), info, error);
        if (!tiles) {
            problem = file + ": cannot be read as a picture (" + error + ")";
            return false;
        }
        img = SpriteImage{};
        img.width = w;
        img.height = h;
        img.opaque = tiles->opaque();
        bytes_ += tiles->bytes();
        img.tiles = std::move(tiles);
        return true;
    }
    QoiFacts facts;
    SDL_Texture* tex = nullptr;
    bool decodedOk = false;
    if (software_ && tw == w && th == h) {
        // Straight into the texture's own pixels: the picture is written once, where it stays.
        tex = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, w, h);
        void* pixels = nullptr;
        int pitch = 0;
        if (!tex || SDL_LockTexture(tex, nullptr, &pixels, &pitch) != 0) {
            textureError();
            if (tex) SDL_DestroyTexture(tex);
            return false;
        }
        decodedOk = DecodeQoi(file_.data(), file_.size(), info, static_cast<uint32_t*>(pixels), pitch, facts, error);
        SDL_UnlockTexture(tex);
    } else {
        scratch_.resize(static_cast<size_t>(w) * h);
        decodedOk = DecodeQoi(file_.data(), file_.size(), info, scratch_.data(), w * 4, facts, error);
        if (decodedOk && !facts.flat) {
            tex = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888,
                                    software_ ? SDL_TEXTUREACCESS_STREAMING : SDL_TEXTUREACCESS_STATIC, tw, th);
            if (!tex) {
                textureError();
                return false;
            }
            if (tw == w && th == h) {
                SDL_UpdateTexture(tex, nullptr, scratch_.data(), w * 4);
            } else {
                if (!facts.opaque) Premultiply(scratch_.data(), scratch_.size());
                void* pixels = nullptr;
                int pitch = 0;
                SDL_Surface* from = SDL_CreateRGBSurfaceWithFormatFrom(scratch_.data(), w, h, 32, w * 4,
                                                                       SDL_PIXELFORMAT_ARGB8888);
                bool scaled = from && SDL_LockTexture(tex, nullptr, &pixels, &pitch) == 0;
                if (scaled) {
                    SDL_Surface* to = SDL_CreateRGBSurfaceWithFormatFrom(pixels, tw, th, 32, pitch, SDL_PIXELFORMAT_ARGB8888);
                    scaled = to && SDL_SoftStretchLinear(from, nullptr, to, nullptr) == 0;
                    if (scaled && !facts.opaque) Unpremultiply(static_cast<uint8_t*>(pixels), tw, th, pitch);
                    SDL_FreeSurface(to);
                    SDL_UnlockTexture(tex);
                }
                SDL_FreeSurface(from);
                if (!scaled) {
                    textureError();
                    SDL_DestroyTexture(tex);
                    return false;
                }
            }
        }
    }
    if (!decodedOk) {
        if (tex) SDL_DestroyTexture(tex);
        problem = file + ": cannot be read as a picture (" + error + ")";
        return false;
    }
    img = SpriteImage{};
    img.width = tw;
    img.height = th;
    img.opaque = facts.opaque;
    if (facts.flat) {
        // One colour throughout (a fade, a filler): a filled rectangle draws it, no texture.
        if (tex) SDL_DestroyTexture(tex);
        img.flat = true;
        img.colour = facts.first;
        return true;
    }
    img.texture = tex;
    SDL_SetTextureBlendMode(tex, facts.opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(tex, SDL_ScaleModeLinear);
    bytes_ += static_cast<size_t>(tw) * th * 4;
    return true;
}

const SpriteImage* SpriteCache::AtLevel(const std::string& name, Entry& e, int level, bool tilesOk) {
    if (e.tried[level]) return e.level[level].drawable() ? &e.level[level] : nullptr;
    e.tried[level] = true;
#ifdef __EMSCRIPTEN__
    std::string pageProblem;
    if (const int drawn = DrawFromPage(name, level, e.level[level], pageProblem); drawn != kNotOnPage) {
        if (drawn < 0) {
            // Not ready on the page yet: nothing this frame, asked for again the next.
            static const SpriteImage kNothing = [] {
                SpriteImage none;
                none.flat = true;
                none.width = none.height = 1;
                return none;
            }();
            e.tried[level] = false;
            return &kNothing;
        }
        if (drawn == 0) {
            if (e.problem.empty()) e.problem = pageProblem;
            return nullptr;
        }
        ++decoded_;
        return &e.level[level];
    }
#endif
    auto file = engine_.FindAsset(LevelFolder(level), name, kArtExtension);
    if (file.empty()) return nullptr;
    std::string problem;
    if (!Load(file.string(), level, e.level[level], problem, tilesOk)) {
        if (e.problem.empty()) e.problem = problem;
        return nullptr;
    }
    ++decoded_;
    return &e.level[level];
}

bool SpriteCache::Prefetch(const std::vector<std::string>& names, double seconds) {
    // About 2 ns a pixel (fresh memory, the decoding and the texture), measured under load.
    constexpr double kSecondsPerPixel = 2e-9;
    const uint64_t freq = SDL_GetPerformanceFrequency(), start = SDL_GetPerformanceCounter();
    auto spent = [&] { return static_cast<double>(SDL_GetPerformanceCounter() - start) / static_cast<double>(freq); };
    bool made = false;
    for (const std::string& name : names) {
        Entry& e = images_[name];
        if (e.failed || e.fallback >= 0 || e.tried[level_]) continue;
        e.lastUsed = frame_;
        // The pixels it will take, from the file's header.
        double guess = 0;
        auto file = engine_.FindAsset(LevelFolder(level_), name, kArtExtension);
        if (SDL_RWops* rw = file.empty() ? nullptr : SDL_RWFromFile(file.string().c_str(), "rb")) {
            uint8_t head[22] = {};  // the header, and room for the reader's check of the end
            QoiInfo info;
            std::string error;
            if (SDL_RWread(rw, head, 1, 14) == 14 && ReadQoiInfo(head, sizeof head, info, error))
                guess = static_cast<double>(info.width) * info.height * kSecondsPerPixel;
            SDL_RWclose(rw);
        }
        if (made && spent() + guess > seconds) return false;
        AtLevel(name, e, level_, true);  // one that is wanted whole after all is read again
        made = true;
        if (spent() >= seconds) return false;
    }
    return true;
}

const SpriteImage& SpriteCache::Get(const std::string& name, float drawWidth, float drawHeight, bool tilesOk) {
    Entry& e = images_[name];
    e.lastUsed = frame_;
    if (e.failed) return Placeholder();
    // Held in tiles, but wanted as one texture here: read again whole.
    for (int j = 0; j < kArtLevelCount && !tilesOk; ++j)
        if (e.level[j].tiles) {
            Release(e.level[j]);
            e.tried[j] = false;
        }
    if (e.fallback >= 0) {
        if (const SpriteImage* img = AtLevel(name, e, e.fallback, tilesOk)) return *img;
        e.failed = true;
        return Placeholder();
    }
    int i = level_;
    const SpriteImage* img = AtLevel(name, e, i, tilesOk);
    // Drawn larger than this level holds it (a picture scaled up by the game): the next one.
    // (A picture of one colour is sharp at any size.)
    while (img && !img->flat && i + 1 < kArtLevelCount &&
           (drawWidth > img->width + 1 || drawHeight > img->height + 1)) {
        const SpriteImage* up = AtLevel(name, e, i + 1, tilesOk);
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
        if ((img = AtLevel(name, e, j, tilesOk))) {
            e.fallback = j;
            log_(why + "; drawing the " + std::to_string(kArtLevels[j]) + "x picture instead");
            return *img;
        }
    e.failed = true;
    log_(e.problem.empty() ? why + "; drawing a placeholder" : e.problem + "; drawing a placeholder");
    return Placeholder();
}

}  // namespace sky::sdl

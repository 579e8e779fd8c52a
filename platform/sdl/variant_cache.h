// Ready-made copies of textures for SDL's software renderer. That renderer blends an unscaled,
// unturned, unmodulated copy quickly, but a copy that is scaled, turned or tinted takes it
// several times longer (about 9 ms for a tinted full-screen layer, 20 ms for a turned one at
// 700 x 1280). A variant is the texture drawn once the way it is shown, kept while it is in use,
// so each frame after the first is a plain copy. Hardware renderers do not need it. The cache
// holds only tinted, turned or flipped copies (pictures are already held at the size they are
// shown, see sprite_cache.h) and stays within a few megabytes: a look that would not fit is
// drawn directly.
#pragma once
#include <cstdint>
#include <unordered_map>

#include <SDL.h>

namespace sky::sdl {

class VariantCache {
public:
    explicit VariantCache(SDL_Renderer* renderer) : r_(renderer) {}
    ~VariantCache() { Clear(); }
    VariantCache(const VariantCache&) = delete;
    VariantCache& operator=(const VariantCache&) = delete;

    struct Variant {
        SDL_Texture* texture = nullptr;
        int w = 0, h = 0;  // the turned picture's bounding box
    };
    // The `src` part of `tex` scaled to `w` x `h`, turned by `angle` degrees clockwise about its
    // centre, flipped, and multiplied by `mod`. Null texture when it cannot be made.
    Variant Get(SDL_Texture* tex, const SDL_Rect& src, int w, int h, float angle, SDL_Color mod, int flip);

    // Ends a frame: variants not used for a while are released.
    void EndFrame();
    // Drops everything (the textures they were made from are going away).
    void Clear();
    // Drops the variants made from `tex` (it is going away).
    void Forget(SDL_Texture* tex);
    // Output pixels per canvas pixel: the budget grows with the pixels a variant takes.
    void setScale(float scale);
    int size() const { return static_cast<int>(entries_.size()); }
    // Pixels the cache may hold at a scale of 1 (4 MB; the canvas itself is 0.9 million).
    static constexpr int64_t kBudgetPixels = 1024 * 1024;
    int64_t pixels() const { return pixels_; }
    int64_t budget() const { return budget_; }
    // How many variants were made since the cache was made (a count that climbs in steady play
    // means looks that keep changing).
    long made() const { return made_; }

private:
    struct Key {
        SDL_Texture* tex;
        int sx, sy, sw, sh, w, h, angle, flip;
        uint32_t mod;
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        size_t operator()(const Key& k) const;
    };
    struct Entry {
        Variant v;
        long lastUsed = 0;
    };
    // Frees copies not drawn lately until `need` more pixels fit; false when they cannot.
    bool MakeRoom(int64_t need);
    SDL_Renderer* r_;
    std::unordered_map<Key, Entry, KeyHash> entries_;
    // When each look was last asked for. A variant is made only for a look asked for in two
    // frames running: one that changes every frame (a fade, a spin) is drawn directly instead.
    std::unordered_map<Key, long, KeyHash> asked_;
    long frame_ = 1;
    int64_t pixels_ = 0;
    int64_t budget_ = kBudgetPixels;
    long made_ = 0;
};

}  // namespace sky::sdl

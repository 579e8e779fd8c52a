#include "platform/sdl/variant_cache.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <vector>

namespace sky::sdl {

namespace {
// Variants not drawn for this many frames go; and the whole cache stays within its budget,
// oldest first. A single variant may take at most half of it, so one large look cannot push
// out all the others in every frame.
constexpr long kKeepFrames = 90;
// Angles are kept to tenths of a degree: finer turns cannot be told apart on screen.
constexpr float kAngleSteps = 10;
}  // namespace

size_t VariantCache::KeyHash::operator()(const Key& k) const {
    size_t h = std::hash<const void*>()(k.tex);
    for (int v : {k.sx, k.sy, k.sw, k.sh, k.w, k.h, k.angle, k.flip, static_cast<int>(k.mod)})
        h = h * 1000003u ^ std::hash<int>()(v);
    return h;
}

VariantCache::Variant VariantCache::Get(SDL_Texture* tex, const SDL_Rect& src, int w, int h, float angle,
                                        SDL_Color mod, int flip) {
    Key key{tex, src.x, src.y, src.w, src.h, w, h, static_cast<int>(std::lround(angle * kAngleSteps)), flip,
            (uint32_t{mod.r} << 24) | (uint32_t{mod.g} << 16) | (uint32_t{mod.b} << 8) | mod.a};
    auto it = entries_.find(key);
    if (it != entries_.end()) {
        it->second.lastUsed = frame_;
        return it->second.v;
    }
    auto [asked, fresh] = asked_.try_emplace(key, frame_);
    bool settled = !fresh && asked->second >= frame_ - 1;
    asked->second = frame_;
    if (!settled) return {};
    float a = key.angle / kAngleSteps * 3.14159265f / 180.f;
    float c = std::abs(std::cos(a)), s = std::abs(std::sin(a));
    Variant v;
    v.w = std::max(1, static_cast<int>(std::ceil(w * c + h * s - 1e-3f)));
    v.h = std::max(1, static_cast<int>(std::ceil(w * s + h * c - 1e-3f)));
    const int64_t need = int64_t{v.w} * v.h;
    if (need * 2 > budget()) return {};  // too large to keep: drawn directly
    if (pixels_ + need > budget() && !MakeRoom(need)) return {};
    v.texture = SDL_CreateTexture(r_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, v.w, v.h);
    if (!v.texture) return {};
    SDL_Texture* previous = SDL_GetRenderTarget(r_);
    SDL_SetRenderTarget(r_, v.texture);
    SDL_SetRenderDrawBlendMode(r_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(r_, 0, 0, 0, 0);
    SDL_RenderClear(r_);
    // Copied without blending, the tinted pixels and their alpha land as they are (a turned
    // copy leaves its corners clear).
    SDL_BlendMode blend;
    SDL_GetTextureBlendMode(tex, &blend);
    SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_NONE);
    SDL_SetTextureColorMod(tex, mod.r, mod.g, mod.b);
    SDL_SetTextureAlphaMod(tex, mod.a);
    SDL_FRect d{(v.w - w) * 0.5f, (v.h - h) * 0.5f, static_cast<float>(w), static_cast<float>(h)};
    SDL_RenderCopyExF(r_, tex, &src, &d, key.angle / kAngleSteps, nullptr, static_cast<SDL_RendererFlip>(flip));
    SDL_SetTextureBlendMode(tex, blend);
    SDL_SetTextureColorMod(tex, 255, 255, 255);
    SDL_SetTextureAlphaMod(tex, 255);
    SDL_SetRenderTarget(r_, previous);
    // An opaque picture, scaled or tinted but not turned or faded, stays opaque.
    bool opaque = blend == SDL_BLENDMODE_NONE && mod.a == 255 && key.angle == 0;
    SDL_SetTextureBlendMode(v.texture, opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    entries_.emplace(key, Entry{v, frame_});
    ++made_;
    pixels_ += need;
    return v;
}

bool VariantCache::MakeRoom(int64_t need) {
    // Only copies not drawn in this frame or the last may go for a new one: when the looks in
    // use do not fit, the new one is drawn directly rather than every look being made again in
    // every frame.
    std::vector<std::pair<long, Key>> idle;
    int64_t freeable = 0;
    for (auto& [k, e] : entries_)
        if (e.lastUsed < frame_ - 1) {
            idle.emplace_back(e.lastUsed, k);
            freeable += int64_t{e.v.w} * e.v.h;
        }
    if (pixels_ - freeable + need > budget()) return false;
    std::sort(idle.begin(), idle.end(), [](auto& x, auto& y) { return x.first < y.first; });
    for (auto& [age, k] : idle) {
        if (pixels_ + need <= budget()) break;
        auto e = entries_.find(k);
        pixels_ -= int64_t{e->second.v.w} * e->second.v.h;
        SDL_DestroyTexture(e->second.v.texture);
        entries_.erase(e);
    }
    return true;
}

void VariantCache::EndFrame() {
    ++frame_;
    if (frame_ % 15 != 0) return;
    for (auto it = asked_.begin(); it != asked_.end();)
        it = frame_ - it->second > kKeepFrames ? asked_.erase(it) : std::next(it);
    for (auto it = entries_.begin(); it != entries_.end();) {
        if (frame_ - it->second.lastUsed > kKeepFrames) {
            pixels_ -= int64_t{it->second.v.w} * it->second.v.h;
            SDL_DestroyTexture(it->second.v.texture);
            it = entries_.erase(it);
        } else {
            ++it;
        }
    }
}

void VariantCache::setScale(float scale) {
    float k = std::max(1.f, scale);
    budget_ = static_cast<int64_t>(static_cast<double>(kBudgetPixels) * k * k);
}

void VariantCache::Forget(SDL_Texture* tex) {
    for (auto it = entries_.begin(); it != entries_.end();) {
        if (it->first.tex == tex) {
            pixels_ -= int64_t{it->second.v.w} * it->second.v.h;
            SDL_DestroyTexture(it->second.v.texture);
            it = entries_.erase(it);
        } else {
            ++it;
        }
    }
    for (auto it = asked_.begin(); it != asked_.end();) it = it->first.tex == tex ? asked_.erase(it) : std::next(it);
}

void VariantCache::Clear() {
    for (auto& [k, e] : entries_) SDL_DestroyTexture(e.v.texture);
    entries_.clear();
    asked_.clear();
    pixels_ = 0;
}

}  // namespace sky::sdl

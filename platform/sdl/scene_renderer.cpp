#include "platform/sdl/scene_renderer.h"

#include <algorithm>
#include <cmath>

#include <SDL.h>
#ifndef __EMSCRIPTEN__
#include <dlfcn.h>
#endif

#include "platform/core/engine.h"
#include "platform/core/world.h"
#include "platform/core/write_guard.h"
#include "platform/games_service.h"
#include "platform/render.h"
#include "platform/sdl/overlays.h"
#include "platform/sdl/ui_order.h"
#include "platform/ui.h"

namespace sky::sdl {

namespace {
constexpr float kCanvasW = static_cast<float>(Render::kCanvasWidth);
constexpr float kCanvasH = static_cast<float>(Render::kCanvasHeight);
constexpr float kPi = 3.14159265358979f;
// Pieces a tiled material may be cut into; beyond that the tiling is a data mistake.
constexpr int kMaxTiles = 1024;

// Clamping comes before the conversion because a colour product or a data value may lie outside 0
// to 1. Rounding is to the nearest step, so 0.5 becomes 128.
Uint8 Channel(float v) { return static_cast<Uint8>(std::lround(std::clamp(v, 0.f, 1.f) * 255)); }
Color Mul(const Color& a, const Color& b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }
SDL_Color ToSdl(const Color& c) { return {Channel(c.r), Channel(c.g), Channel(c.b), Channel(c.a)}; }

// Rotates (x, y) about (cx, cy) by `deg` clockwise on screen.
SDL_FPoint Turn(float x, float y, float cx, float cy, float deg) {
    // The unturned case returns the exact input, free of rounding from the sums below. With y
    // pointing down this matrix turns clockwise: (1, 0) about the origin by 90 degrees lands on
    // (0, 1), which is below.
    if (deg == 0) return {x, y};
    float a = deg * kPi / 180.f, c = std::cos(a), s = std::sin(a);
    float dx = x - cx, dy = y - cy;
    return {cx + dx * c - dy * s, cy + dx * s + dy * c};
}
}  // namespace

// The smaller of the two ratios wins, so the whole canvas fits. For a 700 x 1280 canvas on 1920 x
// 1080 the scale is 0.84375, the box 591 x 1080 and its left edge floor(664.5) = 664. Position and
// size are whole numbers, which FillBars relies on when it casts them. An output without area
// gives the default Letterbox.
Letterbox FitCanvas(int outW, int outH) {
    Letterbox lb;
    if (outW <= 0 || outH <= 0) return lb;
    lb.scale = std::min(outW / kCanvasW, outH / kCanvasH);
    lb.w = std::round(kCanvasW * lb.scale);
    lb.h = std::round(kCanvasH * lb.scale);
    lb.x = std::floor((outW - lb.w) * 0.5f);
    lb.y = std::floor((outH - lb.h) * 0.5f);
    return lb;
}

SceneRenderer::SceneRenderer(SDL_Renderer* renderer, Engine& engine)
    : r_(renderer), engine_(engine), sprites_(renderer, engine), text_(renderer, &engine), variants_(renderer) {
    SDL_RendererInfo info{};
    // The software paths are taken when both hold: the renderer goes by the name "software" and it
    // can draw into textures.
    if (SDL_GetRendererInfo(renderer, &info) == 0 && info.name)
        software_ = std::string(info.name) == "software" && SDL_RenderTargetSupported(renderer);
    // Copies made from a picture go with it.
    sprites_.setOnRelease([this](SDL_Texture* t) { variants_.Forget(t); });
}

SceneRenderer::~SceneRenderer() { variants_.Clear(); }

void SceneRenderer::setPixelScale(float scale) {
    // Written as a negation so that NaN is turned away along with zero and negative values; the
    // former scale then stays.
    if (!(scale > 0)) return;
    scale_ = scale;
    // Both caches get the same scale as the quads, or their pictures would be prepared for another
    // size than the one drawn.
    sprites_.setPixelScale(scale);
    variants_.setScale(scale);
}

// Rounds as FitCanvas does, so at the same scale the width agrees with its box: 590.625 gives 591
// in both.
int SceneRenderer::outputWidth() const { return static_cast<int>(std::lround(kCanvasW * scale_)); }
int SceneRenderer::outputHeight() const { return static_cast<int>(std::lround(kCanvasH * scale_)); }

// ---- primitives -------------------------------------------------------------------------------

namespace {
// Below this many pixels a slow copy costs less than making and keeping a variant.
constexpr float kVariantArea = 4096;
}

// Draws a picture, or the part src = {x, y, w, h} of it in picture pixels, into q. In software it
// tries a plain unscaled copy, then a part cut from a scaled variant, then a variant of the copy
// itself. What none of these handles falls through to SDL's own scaling and turning at the end.
void SceneRenderer::Copy(SDL_Texture* tex, const int* src, const Quad& q, const Color& c, int flip) {
    if (!tex || q.w <= 0 || q.h <= 0) return;
    SDL_Rect s;
    if (src) {
        s = {src[0], src[1], src[2], src[3]};
    } else {
        s = {0, 0, 0, 0};
        SDL_QueryTexture(tex, nullptr, nullptr, &s.w, &s.h);
    }
    SDL_Color mod = ToSdl(c);
    if (software_ && useVariants_) {
        // Copies at the picture's own size are drawn at exactly its size, on whole pixels.
        bool scaled = std::abs(q.w - s.w) > 1.f || std::abs(q.h - s.h) > 1.f;
        // A difference of up to one pixel counts as unscaled: a picture 100 wide asked for at
        // 100.6 is drawn 100 wide, which avoids a resampling nobody would see.
        int w = scaled ? static_cast<int>(std::lround(q.w)) : s.w, h = scaled ? static_cast<int>(std::lround(q.h)) : s.h;
        // Brings the angle into -180 to 180, so that 360 counts as not turned and 350 shares the
        // value -10.
        float angle = std::remainder(q.angle, 360.f);
        bool turned = std::abs(angle) >= 0.05f || flip != 0;
        bool tinted = mod.r != 255 || mod.g != 255 || mod.b != 255 || mod.a != 255;
        // The pivot is measured from the quad's top left corner. Turning moves the quad's centre
        // about that pivot, and since a variant is already turned, placing its centre is all that
        // remains.
        SDL_FPoint centre = Turn(q.x + q.w * 0.5f, q.y + q.h * 0.5f, q.x + q.pivotX, q.y + q.pivotY, angle);
        if (!scaled && !turned && !tinted) {
            // Modulation stays on a texture between calls, so a tint left by an earlier copy has
            // to be cleared even though this copy has none.
            SDL_SetTextureColorMod(tex, 255, 255, 255);
            SDL_SetTextureAlphaMod(tex, 255);
            SDL_Rect d{static_cast<int>(std::lround(centre.x - w * 0.5f)), static_cast<int>(std::lround(centre.y - h * 0.5f)), w, h};
            SDL_RenderCopy(r_, tex, &s, &d);
            return;
        }
        int tw = 0, th = 0;
        SDL_QueryTexture(tex, nullptr, nullptr, &tw, &th);
        // Taken for a part of the picture that is scaled but not turned or flipped. The area test
        // uses the size of the drawn part, not of the whole picture.
        if (scaled && !turned && (s.w != tw || s.h != th) && static_cast<float>(w) * h >= kVariantArea) {
            // A part of a scaled picture (a gauge's fill, say) changes every few frames: the whole
            // picture is scaled once and the part is cut from that, unscaled.
            float kx = q.w / s.w, ky = q.h / s.h;
            // For a 200 x 40 picture whose left 100 x 40 is drawn at 150 x 60, both factors are
            // 1.5 and the variant is 300 x 60. As the gauge grows, the factors stay about the
            // same, so the same variant serves again. At least one pixel is kept each way.
            int W = std::max(1, static_cast<int>(std::lround(tw * kx))), H = std::max(1, static_cast<int>(std::lround(th * ky)));
            VariantCache::Variant v = variants_.Get(tex, SDL_Rect{0, 0, tw, th}, W, H, 0, mod, 0);
            if (v.texture) {
                SDL_Rect part{static_cast<int>(std::lround(s.x * kx)), static_cast<int>(std::lround(s.y * ky)), w, h};
                // Position and size are rounded separately and together may pass the variant's
                // edge by a pixel, so the part is trimmed to what is there.
                part.w = std::min(part.w, v.w - part.x);
                part.h = std::min(part.h, v.h - part.y);
                // No turn is involved here, so the quad's corner is used directly and takes its
                // size from the trimmed part to stay unscaled.
                SDL_Rect d{static_cast<int>(std::lround(q.x)), static_cast<int>(std::lround(q.y)), part.w, part.h};
                if (part.w > 0 && part.h > 0) SDL_RenderCopy(r_, v.texture, &part, &d);
                return;
            }
        } else if (static_cast<float>(w) * h >= kVariantArea) {
            VariantCache::Variant v = variants_.Get(tex, s, w, h, angle, mod, flip);
            if (v.texture) {
                // Centred by the variant's own size rather than w and h, so that a variant of
                // another size still sits on the turned centre.
                SDL_Rect d{static_cast<int>(std::lround(centre.x - v.w * 0.5f)),
                           static_cast<int>(std::lround(centre.y - v.h * 0.5f)), v.w, v.h};
                SDL_RenderCopy(r_, v.texture, nullptr, &d);
                return;
            }
        }
    }
    // Reached on a GPU, with variants off, for small copies, and when the cache had no texture to
    // give. Here the tint goes through the texture's modulation, set afresh for this copy.
    SDL_SetTextureColorMod(tex, mod.r, mod.g, mod.b);
    SDL_SetTextureAlphaMod(tex, mod.a);
    // An opaque picture is copied without blending, unless it fades or (in software) turns.
    SDL_BlendMode blend = SDL_BLENDMODE_BLEND;
    SDL_GetTextureBlendMode(tex, &blend);
    bool lend = blend == SDL_BLENDMODE_NONE && (mod.a != 255 || (software_ && (q.angle != 0 || flip != 0)));
    // Without blending, alpha has no effect and a fade would not show. The mode belongs to the
    // texture, so it is lent for this copy and must be given back on every way out.
    if (lend) SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
    SDL_FRect d{q.x, q.y, q.w, q.h};
    if (q.angle == 0 && flip == 0) {
        // SDL's software renderer scales a copy that reaches past the output's edge through a
        // picture of the whole copy made for it (at 1400 x 2560 the sky's repeat: 61 MB, made
        // and freed in every frame): only the part on screen is copied.
        if (software_ && (std::abs(q.w - s.w) > 1.f || std::abs(q.h - s.h) > 1.f) && !ClipToOutput(s, d)) {
            // This early return needs the restoring too, or the opaque picture would be blended
            // from now on.
            if (lend) SDL_SetTextureBlendMode(tex, blend);
            return;
        }
        SDL_RenderCopyF(r_, tex, &s, &d);
    } else {
        // SDL takes the centre of rotation relative to the destination's corner, which is how the
        // quad keeps its pivot, so no conversion is needed.
        SDL_FPoint centre{q.pivotX, q.pivotY};
        SDL_RenderCopyExF(r_, tex, &s, &d, q.angle, &centre, static_cast<SDL_RendererFlip>(flip));
    }
    if (lend) SDL_SetTextureBlendMode(tex, blend);
}

// Narrows an unturned copy to the viewport, changing src and dst together so that the scale is
// kept. Returns false when nothing would be visible; a copy that lies wholly inside is left
// exactly as it was.
bool SceneRenderer::ClipToOutput(SDL_Rect& src, SDL_FRect& dst) const {
    SDL_Rect vp{};
    SDL_RenderGetViewport(r_, &vp);
    const float w = static_cast<float>(vp.w), h = static_cast<float>(vp.h);
    if (dst.x >= 0 && dst.y >= 0 && dst.x + dst.w <= w && dst.y + dst.h <= h) return true;
    float x0 = std::max(dst.x, 0.f), y0 = std::max(dst.y, 0.f);
    float x1 = std::min(dst.x + dst.w, w), y1 = std::min(dst.y + dst.h, h);
    if (x1 <= x0 || y1 <= y0 || dst.w <= 0 || dst.h <= 0) return false;
    // The source pixels under the visible part, widened to whole pixels, and where they land.
    const float kx = src.w / dst.w, ky = src.h / dst.h;
    // Source edges are widened outward so no visible pixel is lost. Take a 100 x 100 source drawn
    // 200 x 200 at x = -50: kx is 0.5, the visible part starts 50 pixels in, so columns 25 to 100
    // remain and land at x = 0, 150 wide.
    int sx0 = static_cast<int>(std::floor(src.x + (x0 - dst.x) * kx));
    int sy0 = static_cast<int>(std::floor(src.y + (y0 - dst.y) * ky));
    int sx1 = static_cast<int>(std::ceil(src.x + (x1 - dst.x) * kx));
    int sy1 = static_cast<int>(std::ceil(src.y + (y1 - dst.y) * ky));
    // Widening must not leave the part that was asked for, or neighbouring pixels of the picture
    // would show at the edge.
    sx0 = std::max(sx0, src.x), sy0 = std::max(sy0, src.y);
    sx1 = std::min(sx1, src.x + src.w), sy1 = std::min(sy1, src.y + src.h);
    if (sx1 <= sx0 || sy1 <= sy0) return false;
    SDL_FRect d{dst.x + (sx0 - src.x) / kx, dst.y + (sy0 - src.y) / ky, (sx1 - sx0) / kx, (sy1 - sy0) / ky};
    // The whole pixels may reach a little past the edge: that sliver is left out, the copy a
    // fraction of a pixel narrower than it would be.
    float cx0 = std::max(d.x, 0.f), cy0 = std::max(d.y, 0.f);
    float cx1 = std::min(d.x + d.w, w), cy1 = std::min(d.y + d.h, h);
    src = SDL_Rect{sx0, sy0, sx1 - sx0, sy1 - sy0};
    // Both edges are floored and the size is their difference: 10.6 to 20.4 becomes 10 to 20.
    // Flooring the width itself would give 9 and leave a gap before a neighbour that starts at the
    // same edge.
    dst = SDL_FRect{std::floor(cx0), std::floor(cy0), std::floor(cx1) - std::floor(cx0), std::floor(cy1) - std::floor(cy0)};
    return dst.w > 0 && dst.h > 0;
}

void SceneRenderer::Fill(const Quad& q, const Color& c) {
    // A see-through fill costs about what blending a ready-made picture of it would (1.6 against
    // 1.3 ms for the whole 700 x 1280 canvas), without the picture's memory.
    if (q.w <= 0 || q.h <= 0 || c.a <= 0) return;
    // An upright rectangle needs no pivot and goes the plain way; a turned one has to be built
    // from triangles below.
    if (q.angle == 0) {
        SDL_SetRenderDrawBlendMode(r_, SDL_BLENDMODE_BLEND);
        SDL_SetRenderDrawColor(r_, Channel(c.r), Channel(c.g), Channel(c.b), Channel(c.a));
        SDL_FRect d{q.x, q.y, q.w, q.h};
        SDL_RenderFillRectF(r_, &d);
        return;
    }
    float px = q.x + q.pivotX, py = q.y + q.pivotY;
    SDL_Color col = ToSdl(c);
    SDL_Vertex v[4];
    // Corners run from top left around to bottom left, so the index list can split the quad along
    // the diagonal from corner 0 to corner 2.
    const float xs[4] = {q.x, q.x + q.w, q.x + q.w, q.x};
    const float ys[4] = {q.y, q.y, q.y + q.h, q.y + q.h};
    for (int i = 0; i < 4; ++i) v[i] = {Turn(xs[i], ys[i], px, py, q.angle), col, {0, 0}};
    const int idx[6] = {0, 1, 2, 0, 2, 3};
    SDL_SetRenderDrawBlendMode(r_, SDL_BLENDMODE_BLEND);  // untextured geometry blends by the draw mode
    SDL_RenderGeometry(r_, nullptr, v, 4, idx, 6);
}

// Unpacks the 0xAARRGGBB word and multiplies it by the tint. 0xFF804000 gives red 128/255, green
// 64/255, no blue and full alpha. The result can stand in for a copy, since every pixel would come
// out alike.
Color SceneRenderer::FlatColour(const SpriteImage& img, const Color& tint) {
    uint32_t p = img.colour;
    Color own{((p >> 16) & 0xff) / 255.f, ((p >> 8) & 0xff) / 255.f, (p & 0xff) / 255.f, (p >> 24) / 255.f};
    return Mul(own, tint);
}

// For a flat picture src and flip are dropped: whichever part is taken, and whichever way round,
// the colour is the same.
void SceneRenderer::DrawPicture(const SpriteImage& img, const int* src, const Quad& q, const Color& c, int flip) {
    if (img.flat) Fill(q, FlatColour(img, c));
    else Copy(img.texture, src, q, c, flip);
}

// Draws the share `amount` of the quad as a fan of triangles around its centre. The rim points are
// where rays at the chosen angles meet the rectangle's edge, and the fan is then turned about the
// pivot as a whole.
void SceneRenderer::RadialFill(SDL_Texture* tex, const Quad& q, float amount, int origin, const Color& c) {
    amount = std::clamp(amount, 0.f, 1.f);
    if (amount <= 0 || q.w <= 0 || q.h <= 0) return;
    // Start direction on screen (y down): bottom, right, top, left; the sweep runs clockwise.
    const float starts[4] = {kPi / 2, 0, -kPi / 2, kPi};
    // An origin out of range is brought to the nearest valid one, so the table is not read outside
    // its four entries.
    float a0 = starts[std::clamp(origin, 0, 3)];
    float sweep = amount * 2 * kPi;
    float hw = q.w * 0.5f, hh = q.h * 0.5f, cx = q.x + hw, cy = q.y + hh;
    std::vector<float> angles{a0};
    // The rectangle's corners within the sweep keep its edges straight.
    float corner = std::atan2(hh, hw);
    // A square from origin 0 with amount 0.25 sweeps from down (pi/2) to left (pi) and passes one
    // corner, at 3 pi/4. That makes three angles, four vertices and two triangles.
    for (float ca : {corner, kPi - corner, kPi + corner, 2 * kPi - corner})
        for (int k = -2; k <= 2; ++k) {
            // The sweep may begin below zero or end past a full turn, so each corner is tried at
            // several whole turns. The strict comparison keeps a corner that coincides with the
            // start or end from being added twice.
            float a = ca + 2 * kPi * k;
            if (a > a0 && a < a0 + sweep) angles.push_back(a);
        }
    angles.push_back(a0 + sweep);
    // Corners were collected by corner, not by angle. The fan joins neighbours in the list, so out
    // of order its triangles would overlap.
    std::sort(angles.begin(), angles.end());

    SDL_Color col = ToSdl(c);
    float px = q.x + q.pivotX, py = q.y + q.pivotY;
    auto vertex = [&](float x, float y) {
        SDL_Vertex v;
        v.position = Turn(x, y, px, py, q.angle);
        v.color = col;
        // Texture coordinates come from the position before turning, so the picture turns with the
        // quad instead of staying upright inside it.
        v.tex_coord = {(x - q.x) / q.w, (y - q.y) / q.h};
        return v;
    };
    std::vector<SDL_Vertex> verts{vertex(cx, cy)};
    for (float a : angles) {
        float dx = std::cos(a), dy = std::sin(a);
        // A ray leaves the rectangle at whichever side it meets first, hence the smaller distance.
        // A ray parallel to one pair of sides never meets them; the huge value stands for that and
        // avoids dividing by zero.
        float t = std::min(std::abs(dx) > 1e-6f ? hw / std::abs(dx) : 1e30f, std::abs(dy) > 1e-6f ? hh / std::abs(dy) : 1e30f);
        verts.push_back(vertex(cx + dx * t, cy + dy * t));
    }
    std::vector<int> idx;
    for (size_t i = 1; i + 1 < verts.size(); ++i) idx.insert(idx.end(), {0, static_cast<int>(i), static_cast<int>(i + 1)});
    SDL_BlendMode blend = SDL_BLENDMODE_BLEND;
    if (tex) {
        // The tint travels in the vertices here, so modulation left over from an earlier Copy is
        // cleared.
        SDL_SetTextureAlphaMod(tex, 255);
        SDL_SetTextureColorMod(tex, 255, 255, 255);
        SDL_GetTextureBlendMode(tex, &blend);
        // A partly transparent colour needs blending even on an opaque picture; the texture's own
        // mode is put back after the draw.
        SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
    } else {
        SDL_SetRenderDrawBlendMode(r_, SDL_BLENDMODE_BLEND);
    }
    SDL_RenderGeometry(r_, tex, verts.data(), static_cast<int>(verts.size()), idx.data(), static_cast<int>(idx.size()));
    if (tex) SDL_SetTextureBlendMode(tex, blend);
}

// ---- world ------------------------------------------------------------------------------------

void SceneRenderer::Draw() {
    // The counters are for one frame: the Draw methods below add to them as they go.
    stats_ = {};
    // Has to come before any drawing. Variants are looked up by texture pointer, and a new texture
    // may get the address of a freed one, so an old variant could otherwise be taken for the new
    // picture.
    if (sprites_.generation() != spriteGeneration_) {
        variants_.Clear();  // made from rasters that are gone
        spriteGeneration_ = sprites_.generation();
    }
    DrawWorld();
    DrawUi();
    DrawServices();
    // The caches are told of the frame's end after all three stages, as the overlay draws through
    // them too.
    text_.EndFrame();
    variants_.EndFrame();
    sprites_.EndFrame();
}

void SceneRenderer::DrawWorld() {
    OrthoCamera* cam = Render::MainCamera();
    Vec2 half = cam ? cam->halfExtents() : Vec2{};
    const bool view = cam && half.y > 0 && half.x > 0;
    float ppu = 0, left = 0, top = 0;
    order_.clear();
    if (view) {
        Vec3 cp = cam->gameObject().position();
        ppu = kCanvasH * scale_ / (2 * half.y);  // output pixels per world unit
        left = cp.x - half.x;
        top = cp.y + half.y;
        for (SpriteRenderer* sr : engine_.world().sprites())
            if (sr->isLive() && (!sr->sprite.empty() || !sr->material.empty())) order_.push_back(sr);
        std::stable_sort(order_.begin(), order_.end(),
                         [](SpriteRenderer* a, SpriteRenderer* b) { return a->sortingOrder < b->sortingOrder; });
    }
    // Under an opaque first layer that covers the whole output (the sky) a clear would be drawn
    // over at once.
    if (order_.empty() || !CoversOutput(*order_.front(), left, top, ppu)) {
        Color bg = cam ? cam->background : Color{0, 0, 0, 1};
        SDL_SetRenderDrawBlendMode(r_, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(r_, Channel(bg.r), Channel(bg.g), Channel(bg.b), 255);
        SDL_RenderClear(r_);
        stats_.cleared = true;
    }
    for (SpriteRenderer* sr : order_) DrawSprite(*sr, left, top, ppu);
}

bool SceneRenderer::SpriteQuad(const SpriteRenderer& sr, float left, float top, float ppu, Quad& q) const {
    const GameObject& o = sr.gameObject();
    Vec3 p = o.position();
    Vec3 sc = o.lossyScale();
    float w = std::abs(sr.size.x * sc.x) * ppu, h = std::abs(sr.size.y * sc.y) * ppu;
    if (w < 0.01f || h < 0.01f) return false;
    float cx = (p.x - left) * ppu, cy = (top - p.y) * ppu;
    // Off screen: the circle around the sprite misses the output.
    float radius = 0.5f * std::sqrt(w * w + h * h);
    if (cx + radius < 0 || cy + radius < 0 || cx - radius > kCanvasW * scale_ || cy - radius > kCanvasH * scale_)
        return false;
    q = Quad{cx - w * 0.5f, cy - h * 0.5f, w, h, -o.rotation(), w * 0.5f, h * 0.5f};
    return true;
}

// Whether the sprite, drawn now, leaves no pixel of the output uncovered or see-through: an
// unturned, unfaded picture without a see-through pixel, over all of the output.
bool SceneRenderer::CoversOutput(const SpriteRenderer& sr, float left, float top, float ppu) {
    Quad q{0, 0, 0, 0};
    if (!SpriteQuad(sr, left, top, ppu, q) || q.angle != 0) return false;
    if (q.x > 0 || q.y > 0 || q.x + q.w < kCanvasW * scale_ || q.y + q.h < kCanvasH * scale_) return false;
    Color c = sr.color;
    const SpriteImage* img = nullptr;
    if (!sr.material.empty()) {
        auto it = engine_.world().materials.find(sr.material);
        if (it == engine_.world().materials.end()) return false;
        const Material& m = it->second;
        c = Mul(c, m.color);
        const std::string& tex = m.texture.empty() ? sr.sprite : m.texture;
        if (tex.empty()) return Channel(c.a) == 255;
        const Vec2 repeats = Repeats(m.tiling);
        img = &sprites_.Get(tex, q.w / repeats.x, q.h / repeats.y, true);
    } else {
        img = &sprites_.Get(sr.sprite, q.w, q.h, true);  // as the plain draw asks: tiles do
    }
    if (Channel(c.a) != 255 || img->placeholder) return false;
    return img->flat ? (img->colour >> 24) == 0xffu : (img->texture || img->tiles) && img->opaque;
}

// How many times a tiled material repeats its picture across and up the sprite.
Vec2 SceneRenderer::Repeats(Vec2 tiling) {
    float tx = std::abs(tiling.x) > 1e-4f ? std::abs(tiling.x) : 1, ty = std::abs(tiling.y) > 1e-4f ? std::abs(tiling.y) : 1;
    if (std::ceil(tx + 1) * std::ceil(ty + 1) > kMaxTiles) tx = ty = 1;
    return {tx, ty};
}

void SceneRenderer::DrawSprite(SpriteRenderer& sr, float left, float top, float ppu) {
    Quad q{0, 0, 0, 0};
    if (!SpriteQuad(sr, left, top, ppu, q)) return;
    const float w = q.w, h = q.h;
    Vec3 sc = sr.gameObject().lossyScale();
    Color c = sr.color;
    if (!sr.material.empty()) {
        auto& mats = engine_.world().materials;
        auto it = mats.find(sr.material);
        if (it != mats.end()) {
            const Material& m = it->second;
            c = Mul(c, m.color);
            if (c.a <= 0) return;
            const std::string& tex = m.texture.empty() ? sr.sprite : m.texture;
            if (tex.empty()) Fill(q, c);
            else DrawTiled(tex, q, m.tiling, m.textureOffset, c);
            ++stats_.sprites;
            return;
        }
        if (sr.sprite.empty()) return;
    }
    if (c.a <= 0) return;
    int flip = 0;
    if (sr.flipX != (sc.x < 0)) flip |= SDL_FLIP_HORIZONTAL;
    if (sc.y < 0) flip |= SDL_FLIP_VERTICAL;
    // Unturned, unflipped, untinted and at its own size, a large picture may come in tiles (a
    // city layer: the air above it is not held, its opaque middle is copied without blending).
    // One drawn otherwise is held whole: it is read again whole the first time that is seen (a
    // stage gate's darkening), as a tinted or stretched copy is made by SDL with other rounding.
    const SDL_Color mod = ToSdl(c);
    const bool plain = flip == 0 && std::abs(std::remainder(q.angle, 360.f)) < 0.05f && mod.r == 255 &&
                       mod.g == 255 && mod.b == 255 && mod.a == 255;
    const SpriteImage* held = &sprites_.Get(sr.sprite, w, h, plain);
    if (held->tiles && (std::abs(w - held->width) > 1.f || std::abs(h - held->height) > 1.f))
        held = &sprites_.Get(sr.sprite, w, h, false);
    const SpriteImage& img = *held;
    if (img.tiles) {
        const int whole[4] = {0, 0, img.width, img.height};
        CopyTiles(*img.tiles, whole, q, c);
    } else {
        DrawPicture(img, nullptr, q, c, flip);
    }
    ++stats_.sprites;
}

void SceneRenderer::DrawTiled(const std::string& texture, const Quad& q, Vec2 tiling, Vec2 offset, const Color& c) {
    const Vec2 repeats = Repeats(tiling);
    const float tx = repeats.x, ty = repeats.y;
    const SpriteImage& art = sprites_.Get(texture, q.w / tx, q.h / ty, true);
    if (art.flat) {
        Fill(q, FlatColour(art, c));  // every repeat alike: one fill
        return;
    }
    if (!art.texture && !art.tiles) return;
    SpriteImage img = art;
    Color tint = c;
    if (software_ && useVariants_ && !art.tiles) {
        // The scroll moves the cuts between copies every frame, so each piece would be a new
        // scaled copy: scale and tint the picture once to the size of one repeat instead, and
        // cut unscaled pieces from that.
        int tileW = static_cast<int>(std::lround(q.w / tx)), tileH = static_cast<int>(std::lround(q.h / ty));
        SDL_Color mod = ToSdl(c);
        bool tinted = mod.r != 255 || mod.g != 255 || mod.b != 255 || mod.a != 255;
        if (tileW > 0 && tileH > 0 && (std::abs(tileW - art.width) > 1 || std::abs(tileH - art.height) > 1 || tinted)) {
            SDL_Rect whole{0, 0, art.width, art.height};
            VariantCache::Variant v = variants_.Get(art.texture, whole, tileW, tileH, 0, mod, 0);
            if (v.texture) {
                img.texture = v.texture;
                img.width = v.w;
                img.height = v.h;
                tint = Color{1, 1, 1, 1};
            }
        }
    }
    // Texture coordinate u runs from offset.x at the left edge to offset.x + tiling.x at the
    // right; v likewise from the bottom edge up. Each whole unit of u or v is one copy.
    float u0 = offset.x, u1 = offset.x + tx, v0 = offset.y, v1 = offset.y + ty;
    for (float vk = std::floor(v0); vk < v1; vk += 1) {
        float va = std::max(v0, vk), vb = std::min(v1, vk + 1);
        if (vb - va < 1e-5f) continue;
        // Picture rows are top-down; v is bottom-up.
        int sy0 = static_cast<int>(std::lround((1 - (vb - vk)) * img.height));
        int sy1 = static_cast<int>(std::lround((1 - (va - vk)) * img.height));
        float dy0 = q.h - (vb - v0) / ty * q.h, dy1 = q.h - (va - v0) / ty * q.h;
        for (float uk = std::floor(u0); uk < u1; uk += 1) {
            float ua = std::max(u0, uk), ub = std::min(u1, uk + 1);
            if (ub - ua < 1e-5f) continue;
            int sx0 = static_cast<int>(std::lround((ua - uk) * img.width));
            int sx1 = static_cast<int>(std::lround((ub - uk) * img.width));
            if (sx1 <= sx0 || sy1 <= sy0) continue;
            float dx0 = (ua - u0) / tx * q.w, dx1 = (ub - u0) / tx * q.w;
            Quad piece{q.x + dx0, q.y + dy0, dx1 - dx0, dy1 - dy0, q.angle, q.pivotX - dx0, q.pivotY - dy0};
            int src[4] = {sx0, sy0, sx1 - sx0, sy1 - sy0};
            if (art.tiles) CopyTiles(*art.tiles, src, piece, tint);
            else Copy(img.texture, src, piece, tint);
        }
    }
}

// A part of a picture held in tiles, placed as Copy places a copy at the picture's own size (on
// whole pixels, from its centre), so the frame is the same as from one texture. Drawn scaled, each
// tile's part is stretched in place (a window between sizes, for a moment).
void SceneRenderer::CopyTiles(const TiledPicture& tiles, const int* src, const Quad& q, const Color& c) {
    const SDL_Rect s{src[0], src[1], src[2], src[3]};
    if (s.w <= 0 || s.h <= 0 || q.w <= 0 || q.h <= 0) return;
    const SDL_Color mod = ToSdl(c);
    if (std::abs(q.w - s.w) <= 1.f && std::abs(q.h - s.h) <= 1.f) {
        const int x = static_cast<int>(std::lround(q.x + q.w * 0.5f - s.w * 0.5f));
        const int y = static_cast<int>(std::lround(q.y + q.h * 0.5f - s.h * 0.5f));
        tiles.Draw(r_, s, x, y, mod);
        return;
    }
    const float kx = q.w / s.w, ky = q.h / s.h;
    for (const TiledPicture::Piece& p : tiles.pieces()) {
        SDL_Rect part;
        if (!SDL_IntersectRect(&p.area, &s, &part)) continue;
        SDL_Rect from{p.column ? 0 : part.x - p.area.x, part.y - p.area.y, p.column ? 1 : part.w, part.h};
        SDL_FRect to{q.x + (part.x - s.x) * kx, q.y + (part.y - s.y) * ky, part.w * kx, part.h * ky};
        SDL_SetTextureColorMod(p.texture, mod.r, mod.g, mod.b);
        SDL_SetTextureAlphaMod(p.texture, mod.a);
        SDL_RenderCopyF(r_, p.texture, &from, &to);
    }
}

// ---- UI ---------------------------------------------------------------------------------------

void SceneRenderer::DrawUi() {
    // What lies under a RectMask is cut to the mask's rectangle (and to every mask above it).
    bool clipped = false;
    SDL_Rect clip{0, 0, 0, 0};
    // Works out the clip rectangle for an object from the masks above it, and returns false when
    // there are none. Rectangles are intersected in canvas units with y up, then turned into
    // output pixels with y down.
    auto clipFor = [&](GameObject& o, SDL_Rect& out) {
        bool any = false;
        float x0 = 0, y0 = 0, x1 = kCanvasW, y1 = kCanvasH;
        // Starts at the parent, so a mask does not cut its own object, and stops at the nearest
        // canvas.
        for (GameObject* at = o.parent().get(); at && !at->Get<Canvas>(); at = at->parent().get()) {
            auto* mask = at->Get<RectMask>();
            auto* mrt = at->Get<RectTransform>();
            if (!mask || !mask->isLive() || !mrt) continue;
            RectTransform::Rect m = mrt->canvasRect();
            x0 = std::max(x0, m.x), y0 = std::max(y0, m.y);
            x1 = std::min(x1, m.x + m.w), y1 = std::min(y1, m.y + m.h);
            any = true;
        }
        if (!any) return false;
        // Edges are rounded outward, so a partly covered pixel stays visible: 10.5 to 30.5 at
        // scale 1 becomes 10 to 31. Masks that do not meet would give a negative size, which is
        // raised to zero.
        out.x = static_cast<int>(std::floor(x0 * scale_));
        out.y = static_cast<int>(std::floor((kCanvasH - y1) * scale_));
        out.w = std::max(0, static_cast<int>(std::ceil(x1 * scale_)) - out.x);
        out.h = std::max(0, static_cast<int>(std::ceil((kCanvasH - y0) * scale_)) - out.y);
        return true;
    };
    for (Canvas* canvas : CanvasesInOrder(engine_.world())) {
        WalkCanvas(*canvas, [&](GameObject& o) {
            auto* rt = o.Get<RectTransform>();
            if (!rt) return;
            SDL_Rect want;
            bool needs = clipFor(o, want);
            // The renderer's clip is touched when it differs from the one in force; neighbours
            // under the same mask share it.
            if (needs != clipped || (needs && (want.x != clip.x || want.y != clip.y || want.w != clip.w || want.h != clip.h))) {
                SDL_RenderSetClipRect(r_, needs ? &want : nullptr);
                clipped = needs;
                clip = want;
            }
            // Nothing of the object can show through an empty mask, so no picture or text is
            // prepared for it.
            if (needs && (want.w == 0 || want.h == 0)) return;
            // The image goes first, so a label on the same object lies on top of it.
            if (auto* img = o.Get<Image>(); img && img->isLive()) DrawImage(o, *img, *rt);
            if (auto* t = o.Get<Text>(); t && t->isLive()) DrawLabel(o, *t, *rt);
        });
    }
    // The clip would otherwise stay on the renderer and cut the service overlay as well.
    if (clipped) SDL_RenderSetClipRect(r_, nullptr);
}

void SceneRenderer::DrawImage(GameObject& o, Image& img, const RectTransform& rt) {
    Color c = img.color;
    if (c.a <= 0) return;
    // An image on the canvas object itself covers the whole canvas, whatever its own rectangle
    // says.
    RectTransform::Rect r = o.Get<Canvas>() ? RectTransform::Rect{0, 0, kCanvasW, kCanvasH} : rt.canvasRect();
    float s = scale_;
    // The rectangle's y is its lower edge, counted upward: y = 100 and height 50 on a canvas 1280
    // high put the top at 1130, before scaling.
    Quad q{r.x * s, (kCanvasH - (r.y + r.h)) * s, std::abs(r.w) * s, std::abs(r.h) * s, -o.rotation(), 0, 0};
    q.pivotX = rt.pivot.x * q.w;
    q.pivotY = (1 - rt.pivot.y) * q.h;
    // A negative size means the rectangle extends the other way from its corner, so the quad is
    // moved back by its now positive size and the picture mirrored. For y = 100 and height -50 the
    // top comes to 1230 - 50 = 1180, the canvas line at y = 100.
    if (r.w < 0) q.x -= q.w;
    if (r.h < 0) q.y -= q.h;
    int flip = (r.w < 0 ? SDL_FLIP_HORIZONTAL : 0) | (r.h < 0 ? SDL_FLIP_VERTICAL : 0);

    std::string sprite = img.sprite;
    if (auto* b = o.Get<Button>(); b && b->held() && !b->pressedSprite.empty()) sprite = b->pressedSprite;
    SDL_Texture* tex = nullptr;
    // One by one, so the source sums for a partial fill stay valid when there is no picture.
    int tw = 1, th = 1;
    if (!sprite.empty()) {
        const SpriteImage& si = sprites_.Get(sprite, q.w, q.h);
        tex = si.texture;
        tw = si.width;
        th = si.height;
        if (si.flat) c = FlatColour(si, c);  // drawn as a fill of its colour
    }
    ++stats_.images;
    float f = std::clamp(img.fillAmount, 0.f, 1.f);
    const std::string& m = img.fillMethod;
    // A complete radial fill is the whole rectangle and goes the ordinary way, where software
    // variants can serve it; the fan is for partial ones.
    if (m == "radial") {
        if (f >= 1) {
            if (tex) Copy(tex, nullptr, q, c, flip);
            else Fill(q, c);
        } else {
            RadialFill(tex, q, f, img.fillOrigin, c);  // the vertex colour carries the tint
        }
        return;
    }
    if ((m == "horizontal" || m == "vertical") && f < 1) {
        if (f <= 0) return;
        Quad part = q;
        int src[4] = {0, 0, tw, th};
        if (m == "horizontal") {
            part.w = q.w * f;
            // Source and target are cut by the same share, so the picture is uncovered rather than
            // squeezed. With tw = 200, a fill of 0.3 and origin 1, the source is columns 140 to
            // 200. The minimum of one column keeps a tiny fill from having an empty source.
            src[2] = std::max(1, static_cast<int>(std::lround(tw * f)));
            if (img.fillOrigin == 1) {
                part.x = q.x + q.w - part.w;
                src[0] = tw - src[2];
            }
            // Restates the pivot from the part's corner, so a turned gauge keeps its place while
            // it fills.
            part.pivotX = q.pivotX - (part.x - q.x);
        } else {
            part.h = q.h * f;
            src[3] = std::max(1, static_cast<int>(std::lround(th * f)));
            if (img.fillOrigin != 1) {  // from the bottom
                part.y = q.y + q.h - part.h;
                src[1] = th - src[3];
            }
            part.pivotY = q.pivotY - (part.y - q.y);
        }
        if (tex) Copy(tex, src, part, c, flip);
        else Fill(part, c);
        return;
    }
    // Full gauges and images with any other fill method end up here, drawn whole.
    if (tex) Copy(tex, nullptr, q, c, flip);
    else Fill(q, c);
}

void SceneRenderer::DrawLabel(GameObject& o, Text& t, const RectTransform& rt) {
    if (t.text.empty() || t.color.a <= 0) return;
    RectTransform::Rect r = rt.canvasRect();
    float s = scale_;
    // A label scaled by its transforms draws its letters scaled too.
    float sy = r.h != 0 && rt.size.y != 0 ? std::abs(r.h / rt.size.y) : 1;
    TextStyle st;
    st.pixelSize = t.fontSize * sy * s;
    st.bold = t.bold;
    st.align = AlignFromName(t.align);
    // The outline is 9 percent of the font size but at least 1.5 canvas units: 2.16 for size 24,
    // 1.5 for size 10. It is scaled like the letters, and a transparent outline colour turns it
    // off.
    st.outline = t.outline.a > 0 ? std::max(1.5f, t.fontSize * 0.09f) * sy * s : 0;
    text_.Draw(t.text, r.x * s, (kCanvasH - (r.y + r.h)) * s, std::abs(r.w) * s, std::abs(r.h) * s, st, t.color,
               t.outline);
    ++stats_.labels;
}

// ---- overlays ---------------------------------------------------------------------------------

void SceneRenderer::FillCanvas(float x, float y, float w, float h, const Color& c) {
    // Overlay coordinates start at the canvas's top left with y down, unlike the UI rectangles, so
    // scaling is the whole conversion.
    Fill(Quad{x * scale_, y * scale_, w * scale_, h * scale_}, c);
}

void SceneRenderer::TextCanvas(const std::string& s, float x, float y, float w, float h, float size, const Color& c,
                               Align align, bool wrap, const Color& outline, bool bold, bool fit) {
    TextStyle st;
    st.pixelSize = size * scale_;
    st.align = align;
    st.wrap = wrap;
    st.bold = bold;
    st.fit = fit;
    st.outline = outline.a > 0 ? std::max(1.5f, size * 0.09f) * scale_ : 0;
    text_.Draw(s, x * scale_, y * scale_, w * scale_, h * scale_, st, c, outline);
}

void SceneRenderer::SpriteCanvas(const std::string& name, float x, float y, float w, float h, const Color& c,
                                 float fill) {
    fill = std::clamp(fill, 0.f, 1.f);
    if (fill <= 0 || c.a <= 0) return;
    // Asked for at the full width whatever the fill, so a growing bar does not request a new size
    // at each step.
    const SpriteImage& si = sprites_.Get(name, w * scale_, h * scale_);
    if (!si.drawable()) return;
    // The source loses the same share on the right as the target does, so the bar is uncovered
    // from the left without being stretched.
    int src[4] = {0, 0, std::max(1, static_cast<int>(std::lround(si.width * fill))), si.height};
    DrawPicture(si, fill < 1 ? src : nullptr, Quad{x * scale_, y * scale_, w * fill * scale_, h * scale_}, c);
}

void SceneRenderer::DrawInfo(const std::vector<std::string>& lines) {
    if (lines.empty()) return;
    const float lineH = 26, pad = 8;
    // On the 700 wide canvas, 684 leaves a margin of 8 on both sides, and the text's 668 leaves
    // the padding inside that. Three lines give a box 16 + 78 = 94 high.
    FillCanvas(8, 8, 684, pad * 2 + lineH * lines.size(), Color{0, 0, 0, 0.55f});
    for (size_t i = 0; i < lines.size(); ++i)
        TextCanvas(lines[i], 8 + pad, 8 + pad + lineH * i, 668, lineH, 19, Color{0.85f, 1, 0.85f, 1}, Align::Left,
                   false);
}

void SceneRenderer::DrawToast(const std::string& text, float alpha) { DrawNotice(*this, text, alpha); }

void SceneRenderer::DrawServices() { DrawServiceOverlay(*this, engine_.games()); }

}  // namespace sky::sdl

// ---- composing and saving ---------------------------------------------------------------------

namespace sky::sdl {

FrameComposer::~FrameComposer() { Reset(); }

void FrameComposer::Reset() {
    if (target_) SDL_DestroyTexture(target_);
    target_ = nullptr;
    // Forgetting the size along with the texture makes the next BeginCanvas create a new one.
    w_ = h_ = 0;
}

// Sends all drawing into a texture of the given size until EndCanvas. The texture is kept between
// frames and remade when the size changes. On false the caller must not count on a target being
// set.
bool FrameComposer::BeginCanvas(int w, int h) {
    if (!SDL_RenderTargetSupported(r_)) return false;
    if (!target_ || w != w_ || h != h_) {
        Reset();
        target_ = SDL_CreateTexture(r_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, std::max(1, w), std::max(1, h));
        if (!target_) return false;
        SDL_SetTextureScaleMode(target_, SDL_ScaleModeLinear);
        // The size as asked for is stored, not the one raised to at least 1, so that a request for
        // 0 compares equal next time and the texture is not remade in every frame.
        w_ = w;
        h_ = h;
    }
    return SDL_SetRenderTarget(r_, target_) == 0;
}

void FrameComposer::EndCanvas(const Letterbox& box) {
    // The output has to be the target again before the clear, or the black would wipe the finished
    // canvas instead of forming the bars.
    SDL_SetRenderTarget(r_, nullptr);
    SDL_SetRenderDrawBlendMode(r_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(r_, 0, 0, 0, 255);
    SDL_RenderClear(r_);
    if (!target_) return;
    // The canvas replaces what is under it: with blending, alpha left in the target would let the
    // black through.
    SDL_SetTextureBlendMode(target_, SDL_BLENDMODE_NONE);
    SDL_FRect dst{box.x, box.y, box.w, box.h};
    SDL_RenderCopyF(r_, target_, nullptr, &dst);
}

void FillBars(SDL_Renderer* renderer, const Letterbox& box) {
    int ow = 0, oh = 0;
    if (SDL_GetRendererOutputSize(renderer, &ow, &oh) != 0) return;
    int x0 = static_cast<int>(box.x), y0 = static_cast<int>(box.y);
    int x1 = x0 + static_cast<int>(box.w), y1 = y0 + static_cast<int>(box.h);
    SDL_Rect bars[4] = {{0, 0, ow, y0}, {0, y1, ow, oh - y1}, {0, y0, x0, y1 - y0}, {x1, y0, ow - x1, y1 - y0}};
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    for (const SDL_Rect& b : bars)
        if (b.w > 0 && b.h > 0) SDL_RenderFillRect(renderer, &b);
}

#ifdef __EMSCRIPTEN__
// The browser build has no picture library: a page's screenshot is the browser's to take.
bool SavePng(SDL_Renderer*, int, int, const std::string& file, std::string& error) {
    error = "cannot write '" + file + "' (the browser version takes no screenshots)";
    return false;
}
#else
namespace {
// SDL_image's PNG writer, loaded with the first screenshot: the library and the readers it brings
// (TIFF, WebP, JPEG and the rest) are most of a megabyte of a window's memory, and the game draws
// from its own baked pictures, so a session that takes no screenshot never needs it.
using SavePngFn = int (*)(SDL_Surface*, const char*);
SavePngFn PngWriter(std::string& error) {
    static std::string failure;
    static const SavePngFn writer = []() -> SavePngFn {
        // The soname Debian's libsdl2-image-2.0-0 provides.
        void* lib = dlopen("libSDL2_image-2.0.so.0", RTLD_NOW | RTLD_LOCAL);
        if (!lib) {
            const char* why = dlerror();
            failure = std::string("the picture library could not be loaded: ") + (why ? why : "libSDL2_image-2.0.so.0");
            return nullptr;
        }
        auto fn = reinterpret_cast<SavePngFn>(dlsym(lib, "IMG_SavePNG"));
        if (!fn) failure = "the picture library has no IMG_SavePNG";
        return fn;
    }();
    if (!writer) error = failure;
    return writer;
}
}  // namespace

bool SavePng(SDL_Renderer* renderer, int w, int h, const std::string& file, std::string& error) {
    std::string missing;
    SavePngFn savePng = PngWriter(missing);
    if (!savePng) {
        error = "cannot write '" + file + "' (" + missing + ")";
        return false;
    }
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, std::max(1, w), std::max(1, h), 32, SDL_PIXELFORMAT_ARGB8888);
    if (!s) {
        error = SDL_GetError();
        return false;
    }
    bool ok = SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, s->pixels, s->pitch) == 0;
    if (!ok) error = std::string("cannot read the frame (") + SDL_GetError() + ")";
    // The picture is the frame as seen: opaque, whatever alpha the target kept.
    if (ok)
        for (int y = 0; y < s->h; ++y) {
            auto* row = reinterpret_cast<uint32_t*>(static_cast<unsigned char*>(s->pixels) + y * s->pitch);
            for (int x = 0; x < s->w; ++x) row[x] |= 0xff000000u;
        }
    // Beside the target first: a picture cut short never takes the name of a finished one.
    if (ok)
        ok = WriteBeside(file, error, [s, &file, savePng](const std::string& temp, std::string& why) {
            if (savePng(s, temp.c_str()) == 0) return true;
            why = "cannot write '" + file + "' (" + SDL_GetError() + ")";
            return false;
        });
    SDL_FreeSurface(s);
    return ok;
}
#endif

}  // namespace sky::sdl

/*
 * Turns label strings into cached SDL textures and copies them to the output. Draw settles the
 * wrap width and any shrinking, and Render then finds the texture in strings_ or lays out,
 * rasterises and composes a new one. Colours and outline are baked into the texture, while the
 * label's own alpha is applied at each copy. EndFrame advances the frame counter that dates the
 * entries, so it has to run once per frame for unused ones to be released.
 */
#include "platform/sdl/text_renderer.h"

#include <algorithm>
#include <cmath>
#include <iostream>

#include <SDL.h>

#include "platform/core/engine.h"
#include "platform/types.h"

namespace sky::sdl {

namespace {
// Strings not drawn for this many frames are released (two seconds at 60 frames a second).
constexpr long kKeepFrames = 120;
// Stroke weight of text that is not bold, against the face's own.
constexpr float kLightWeight = 0.72f;

// Clamps before scaling, so out-of-range colours cannot wrap round in the byte; 0.5 gives 127.5,
// rounded to 128.
Uint8 Channel(float v) { return static_cast<Uint8>(std::lround(std::clamp(v, 0.f, 1.f) * 255)); }
}  // namespace

// The match is exact and case-sensitive; an empty or unknown name falls back to Center.
Align AlignFromName(const std::string& name) {
    if (name == "left") return Align::Left;
    if (name == "right") return Align::Right;
    return Align::Center;
}

// A given fontFile wins; the engine is asked only when that path is empty. Failure does not throw:
// the reason stays in error_ and is printed once.
TextRenderer::TextRenderer(SDL_Renderer* renderer, Engine* engine, const std::filesystem::path& fontFile)
    : renderer_(renderer) {
    std::filesystem::path file = fontFile;
    if (file.empty() && engine) file = engine->FindAsset("fonts", "strokefont", ".json");
    if (file.empty()) {
        error_ = "assets/fonts/strokefont.json is missing (expected beside assets/sprites); text is not drawn";
    } else if (font_.Load(file, error_)) {
        error_.clear();
        return;
    } else {
        error_ += "; text is not drawn";
    }
    std::cerr << "skyhen: " << error_ << "\n";
}

// SDL textures belong to their renderer, so this must run before renderer_ is destroyed.
TextRenderer::~TextRenderer() {
    for (auto& [key, r] : strings_)
        if (r.texture) SDL_DestroyTexture(r.texture);
}

// Returns a pointer into strings_, which later insertions leave valid but EndFrame may erase, so
// use it at once and do not keep it. Null means an empty mask or an SDL failure; neither is
// cached, so the next call tries again.
TextRenderer::Rendered* TextRenderer::Render(const std::string& text, const TextStyle& style, float wrapWidth,
                                             const Color& color, const Color& outlineColor) {
    const float cap = std::clamp(style.pixelSize * kCapPerEm, 1.f, 400.f);
    // A fully transparent outline counts as none, so such styles share one cache entry.
    const float outline = outlineColor.a > 0 ? std::max(0.f, style.outline) : 0;
    // The key must hold everything that changes the pixels. Cap height and outline are rounded to
    // quarter pixels (a 36 pixel em has a cap of 25.2, stored as 101), so nearly equal sizes share
    // a texture. The text's alpha is left out on purpose: a fading label keeps its texture.
    std::string key = text;
    key += '\x1f';
    key += std::to_string(std::lround(cap * 4)) + (style.bold ? "b" : "r") + std::to_string(std::lround(outline * 4)) +
           "w" + std::to_string(std::lround(wrapWidth)) + "a" + std::to_string(static_cast<int>(style.align)) + "c" +
           std::to_string(Channel(color.r)) + "." + std::to_string(Channel(color.g)) + "." +
           std::to_string(Channel(color.b));
    if (outline > 0)
        key += "o" + std::to_string(Channel(outlineColor.r)) + "." + std::to_string(Channel(outlineColor.g)) + "." +
               std::to_string(Channel(outlineColor.b)) + "." + std::to_string(Channel(outlineColor.a));
    auto it = strings_.find(key);
    if (it != strings_.end()) {
        it->second.lastUsed = frame_;
        return &it->second;
    }

    const float weightScale = style.bold ? 1.f : kLightWeight;
    std::vector<std::u32string> lines = font_.Wrap(DecodeUtf8(text), cap, wrapWidth, weightScale);
    std::vector<float> widths, lineX;
    float blockW = 0;
    for (const auto& l : lines) {
        widths.push_back(font_.LineWidth(l, cap, weightScale));
        blockW = std::max(blockW, widths.back());
    }
    // Offsets are within the block, whose width is its widest line: in a block of 100, a line of
    // 60 starts at 0, 40 or 20 for left, right or centre.
    for (float lw : widths)
        lineX.push_back(style.align == Align::Left ? 0 : style.align == Align::Right ? blockW - lw : (blockW - lw) * 0.5f);
    StrokeStyle ss;
    ss.cap = cap;
    ss.weightScale = weightScale;
    ss.outline = outline;
    const float lineAdvance = cap * kLinePerCap;
    TextMask mask = font_.Rasterise(lines, lineX, lineAdvance, ss);
    if (mask.w <= 0 || mask.h <= 0) return nullptr;

    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, mask.w, mask.h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!surface) return nullptr;
    // Face over outline, composed here so that a fading label does not show its outline
    // through the face; the colours stay unpremultiplied for SDL's blend mode.
    const float fr = color.r, fg = color.g, fb = color.b;
    const float orr = outlineColor.r, og = outlineColor.g, ob = outlineColor.b, oa = outline > 0 ? outlineColor.a : 0;
    SDL_LockSurface(surface);
    for (int y = 0; y < mask.h; ++y) {
        // The pitch is in bytes and may exceed the row's pixels, so rows are stepped as bytes
        // before the cast.
        auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(surface->pixels) + y * surface->pitch);
        for (int x = 0; x < mask.w; ++x) {
            size_t at = static_cast<size_t>(y) * mask.w + x;
            float f = mask.face[at] / 255.f;
            float o = mask.edge[at] / 255.f * oa;
            // With face and outline both at 0.5, alpha is 0.5 + 0.5 * 0.5 = 0.75, and the colour
            // is two thirds face and one third outline. Dividing by a undoes the weighting; where
            // a is 0 the pixel stays clear and nothing is divided.
            float a = f + o * (1 - f);
            Uint32 px = 0;
            if (a > 0) {
                float r = (fr * f + orr * o * (1 - f)) / a;
                float g = (fg * f + og * o * (1 - f)) / a;
                float b = (fb * f + ob * o * (1 - f)) / a;
                px = (static_cast<Uint32>(Channel(a)) << 24) | (static_cast<Uint32>(Channel(r)) << 16) |
                     (static_cast<Uint32>(Channel(g)) << 8) | Channel(b);
            }
            row[x] = px;
        }
    }
    SDL_UnlockSurface(surface);
    SDL_Texture* t = SDL_CreateTextureFromSurface(renderer_, surface);
    SDL_FreeSurface(surface);
    if (!t) return nullptr;
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);

    Rendered r;
    r.texture = t;
    r.w = mask.w;
    r.h = mask.h;
    r.left = mask.left;
    r.top = mask.top;
    r.blockW = blockW;
    r.blockH = cap + static_cast<float>(lines.size() - 1) * lineAdvance;
    r.lastUsed = frame_;
    return &strings_.emplace(key, r).first->second;
}

// Leaves w and h untouched when it returns false. The outline and the shrinking done for `fit` are
// not counted; sizes are rounded up to whole pixels.
bool TextRenderer::Measure(const std::string& text, const TextStyle& style, int& w, int& h) {
    if (!available()) return false;
    const float cap = std::clamp(style.pixelSize * kCapPerEm, 1.f, 400.f);
    const float weightScale = style.bold ? 1.f : kLightWeight;
    std::vector<std::u32string> lines = font_.Wrap(DecodeUtf8(text), cap, 0);
    float widest = 0;
    for (const auto& l : lines) widest = std::max(widest, font_.LineWidth(l, cap, weightScale));
    w = static_cast<int>(std::ceil(widest));
    h = static_cast<int>(std::ceil(cap + static_cast<float>(lines.size() - 1) * cap * kLinePerCap));
    return true;
}

void TextRenderer::Draw(const std::string& text, float x, float y, float w, float h, const TextStyle& style,
                        const Color& color, const Color& outlineColor) {
    if (text.empty() || color.a <= 0 || !available()) return;
    // Wrap at the rectangle's width, unless it is too narrow to hold a couple of letters
    // (a label sized for its number rather than its text).
    float wrap = style.wrap && w >= style.pixelSize * 2 ? w : 0;
    TextStyle st = style;
    // Also reached with wrapping on, when the rectangle was too narrow for it. A line of 100 in a
    // width of 80 is scaled by 0.8; in a width of 50 it stops at 0.7 and still overhangs.
    if (st.fit && wrap == 0 && w > 0) {
        const float cap = std::clamp(st.pixelSize * kCapPerEm, 1.f, 400.f);
        float widest = 0;
        for (const auto& l : font_.Wrap(DecodeUtf8(text), cap, 0, st.bold ? 1.f : kLightWeight))
            widest = std::max(widest, font_.LineWidth(l, cap, st.bold ? 1.f : kLightWeight));
        if (widest > w) st.pixelSize *= std::max(0.7f, w / widest);
    }
    Rendered* r = Render(text, st, wrap, color, outlineColor);
    if (!r) return;
    // A block larger than the rectangle gives a negative difference, so centred text overhangs
    // both sides equally.
    float bx = style.align == Align::Left    ? x
               : style.align == Align::Right ? x + w - r->blockW
                                             : x + (w - r->blockW) * 0.5f;
    float by = y + (h - r->blockH) * 0.5f;
    SDL_SetTextureColorMod(r->texture, 255, 255, 255);
    // Set on every draw, because labels that differ only in alpha share this texture.
    SDL_SetTextureAlphaMod(r->texture, Channel(color.a));
    // Whole-pixel corners keep texels on output pixels, so linear filtering does not blur the
    // letters.
    SDL_FRect d{std::round(bx) + r->left, std::round(by) + r->top, static_cast<float>(r->w), static_cast<float>(r->h)};
    SDL_RenderCopyF(renderer_, r->texture, nullptr, &d);
}

void TextRenderer::EndFrame() {
    ++frame_;
    // Sweeping only every 30th frame means an unused string goes 121 to 150 frames after its last
    // draw.
    if (frame_ % 30 != 0) return;
    for (auto it = strings_.begin(); it != strings_.end();) {
        if (frame_ - it->second.lastUsed > kKeepFrames) {
            if (it->second.texture) SDL_DestroyTexture(it->second.texture);
            it = strings_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace sky::sdl

#include "platform/sdl/text_renderer.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <iostream>
#include <system_error>

#include <SDL.h>
#include <SDL_ttf.h>

#include "platform/core/engine.h"
#include "platform/types.h"

namespace sky::sdl {

namespace fs = std::filesystem;

namespace {
// Strings not drawn for this many frames are released (two seconds at 60 frames a second).
constexpr long kKeepFrames = 120;

Uint8 Channel(float v) { return static_cast<Uint8>(std::lround(std::clamp(v, 0.f, 1.f) * 255)); }

bool IsFile(const fs::path& p) {
    std::error_code ec;
    return !p.empty() && fs::is_regular_file(p, ec);
}

// Any TrueType font under the usual font folders, preferring one whose name says bold when
// `bold` is asked (no fontconfig: the search is a plain directory walk, stopped early).
fs::path SearchFont(bool bold) {
    std::vector<fs::path> roots = {"/usr/share/fonts", "/usr/local/share/fonts"};
    if (const char* home = std::getenv("HOME")) {
        roots.push_back(fs::path(home) / ".local/share/fonts");
        roots.push_back(fs::path(home) / ".fonts");
    }
    fs::path any;
    int seen = 0;
    for (const auto& root : roots) {
        std::error_code ec;
        if (!fs::is_directory(root, ec)) continue;
        for (auto it = fs::recursive_directory_iterator(root, fs::directory_options::skip_permission_denied, ec);
             !ec && it != fs::recursive_directory_iterator() && seen < 5000; it.increment(ec), ++seen) {
            const fs::path& p = it->path();
            std::string ext = p.extension().string();
            std::transform(ext.begin(), ext.end(), ext.begin(), ::tolower);
            if (ext != ".ttf") continue;
            std::string stem = p.stem().string();
            bool isBold = stem.find("Bold") != std::string::npos || stem.find("bold") != std::string::npos;
            bool slanted = stem.find("Italic") != std::string::npos || stem.find("Oblique") != std::string::npos;
            if (!slanted && isBold == bold) return p;
            if (any.empty()) any = p;
        }
    }
    return any;
}
}  // namespace

Align AlignFromName(const std::string& name) {
    if (name == "left") return Align::Left;
    if (name == "right") return Align::Right;
    return Align::Center;
}

TextRenderer::TextRenderer(SDL_Renderer* renderer, Engine* engine) : renderer_(renderer) {
    if (!TTF_WasInit()) {
        if (TTF_Init() != 0) {
            std::cerr << "skyhen: text cannot be drawn (SDL_ttf: " << TTF_GetError() << ")\n";
            return;
        }
        ownsTtf_ = true;
    }
    FindFonts(engine);
}

void TextRenderer::FindFonts(Engine* engine) {
    // A font shipped with the game wins; then the one the set-up installs; then any.
    if (engine) {
        regularFile_ = engine->FindAsset("fonts", "DejaVuSans", ".ttf");
        boldFile_ = engine->FindAsset("fonts", "DejaVuSans-Bold", ".ttf");
    }
    const fs::path dejavu = "/usr/share/fonts/truetype/dejavu";
    if (regularFile_.empty() && IsFile(dejavu / "DejaVuSans.ttf")) regularFile_ = dejavu / "DejaVuSans.ttf";
    if (boldFile_.empty() && IsFile(dejavu / "DejaVuSans-Bold.ttf")) boldFile_ = dejavu / "DejaVuSans-Bold.ttf";
    if (boldFile_.empty()) boldFile_ = SearchFont(true);
    if (regularFile_.empty()) regularFile_ = SearchFont(false);
    if (regularFile_.empty()) regularFile_ = boldFile_;
    if (boldFile_.empty()) boldFile_ = regularFile_;
    if (!available())
        std::cerr << "skyhen: no TrueType font found (install fonts-dejavu-core); text is not drawn\n";
}

TextRenderer::~TextRenderer() {
    for (auto& [key, r] : strings_) {
        if (r.body) SDL_DestroyTexture(r.body);
        if (r.outline) SDL_DestroyTexture(r.outline);
    }
    for (auto& [key, f] : fonts_)
        if (f) TTF_CloseFont(f);
    if (ownsTtf_) TTF_Quit();
}

TTF_Font* TextRenderer::Font(bool bold, int size, int outline) {
    auto key = std::make_tuple(bold, size, outline);
    auto it = fonts_.find(key);
    if (it != fonts_.end()) return it->second;
    TTF_Font* f = nullptr;
    if (available()) {
        f = TTF_OpenFont(fontFile(bold).c_str(), size);
        if (!f && !warned_) {
            warned_ = true;
            std::cerr << "skyhen: " << fontFile(bold).string() << ": cannot be opened as a font ("
                      << TTF_GetError() << "); text is not drawn\n";
        }
        if (f) {
            TTF_SetFontHinting(f, TTF_HINTING_LIGHT);
            if (outline > 0) TTF_SetFontOutline(f, outline);
        }
    }
    fonts_[key] = f;
    return f;
}

TextRenderer::Rendered* TextRenderer::Render(const std::string& text, const TextStyle& style, int wrap) {
    int size = std::clamp(static_cast<int>(std::lround(style.pixelSize)), 1, 512);
    int outline = style.outline > 0 ? std::max(1, static_cast<int>(std::lround(style.outline))) : 0;
    std::string key = text;
    key += '\x1f';
    key += std::to_string(size) + (style.bold ? "b" : "r") + std::to_string(outline) + "w" + std::to_string(wrap) +
           "a" + std::to_string(static_cast<int>(style.align));
    auto it = strings_.find(key);
    if (it != strings_.end()) {
        it->second.lastUsed = frame_;
        return &it->second;
    }
    TTF_Font* font = Font(style.bold, size, 0);
    if (!font) return nullptr;
    int wrapAlign = style.align == Align::Left ? TTF_WRAPPED_ALIGN_LEFT
                    : style.align == Align::Right ? TTF_WRAPPED_ALIGN_RIGHT
                                                  : TTF_WRAPPED_ALIGN_CENTER;
    const SDL_Color white{255, 255, 255, 255};
    auto renderWith = [&](TTF_Font* f) -> SDL_Texture* {
        TTF_SetFontWrappedAlign(f, wrapAlign);
        SDL_Surface* s = TTF_RenderUTF8_Blended_Wrapped(f, text.c_str(), white, static_cast<Uint32>(wrap));
        if (!s) return nullptr;
        SDL_Texture* t = SDL_CreateTextureFromSurface(renderer_, s);
        SDL_FreeSurface(s);
        if (t) {
            SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
            SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
        }
        return t;
    };
    Rendered r;
    r.lastUsed = frame_;
    r.body = renderWith(font);
    if (!r.body) return nullptr;
    SDL_QueryTexture(r.body, nullptr, nullptr, &r.w, &r.h);
    if (outline > 0)
        if (TTF_Font* of = Font(style.bold, size, outline)) {
            r.outline = renderWith(of);
            if (r.outline) SDL_QueryTexture(r.outline, nullptr, nullptr, &r.ow, &r.oh);
        }
    return &strings_.emplace(key, r).first->second;
}

bool TextRenderer::Measure(const std::string& text, const TextStyle& style, int& w, int& h) {
    TTF_Font* font = Font(style.bold, std::clamp(static_cast<int>(std::lround(style.pixelSize)), 1, 512), 0);
    if (!font) return false;
    return TTF_SizeUTF8(font, text.c_str(), &w, &h) == 0;
}

void TextRenderer::Draw(const std::string& text, float x, float y, float w, float h, const TextStyle& style,
                        const Color& color, const Color& outlineColor) {
    if (text.empty() || color.a <= 0 || !available()) return;
    // Wrap at the rectangle's width, unless it is too narrow to hold a couple of letters
    // (a label sized for its number rather than its text).
    int wrap = style.wrap && w >= style.pixelSize * 2 ? static_cast<int>(w) : 0;
    TextStyle st = style;
    if (outlineColor.a <= 0) st.outline = 0;
    Rendered* r = Render(text, st, wrap);
    if (!r) return;
    float tx = style.align == Align::Left    ? x
               : style.align == Align::Right ? x + w - r->w
                                             : x + (w - r->w) * 0.5f;
    float ty = y + (h - r->h) * 0.5f;
    if (r->outline) {
        SDL_SetTextureColorMod(r->outline, Channel(outlineColor.r), Channel(outlineColor.g), Channel(outlineColor.b));
        SDL_SetTextureAlphaMod(r->outline, Channel(outlineColor.a * color.a));
        // The outlined glyphs are larger by the outline on every side.
        float o = (r->ow - r->w) * 0.5f;
        SDL_FRect d{std::round(tx - o), std::round(ty - (r->oh - r->h) * 0.5f), static_cast<float>(r->ow),
                    static_cast<float>(r->oh)};
        SDL_RenderCopyF(renderer_, r->outline, nullptr, &d);
    }
    SDL_SetTextureColorMod(r->body, Channel(color.r), Channel(color.g), Channel(color.b));
    SDL_SetTextureAlphaMod(r->body, Channel(color.a));
    SDL_FRect d{std::round(tx), std::round(ty), static_cast<float>(r->w), static_cast<float>(r->h)};
    SDL_RenderCopyF(renderer_, r->body, nullptr, &d);
}

void TextRenderer::EndFrame() {
    ++frame_;
    if (frame_ % 30 != 0) return;
    for (auto it = strings_.begin(); it != strings_.end();) {
        if (frame_ - it->second.lastUsed > kKeepFrames) {
            if (it->second.body) SDL_DestroyTexture(it->second.body);
            if (it->second.outline) SDL_DestroyTexture(it->second.outline);
            it = strings_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace sky::sdl

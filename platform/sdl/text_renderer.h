// Text labels in the game's display face (the stroke alphabet of stroke_font.h): each string is
// laid out, rasterised with its outline into one texture and cached for a few seconds of
// frames, so a label that does not change costs one copy per frame. Needs no font library and
// no fontconfig, so the headless shots and the browser build draw the same letters.
#pragma once
#include <filesystem>
#include <string>
#include <unordered_map>

#include "platform/sdl/stroke_font.h"

struct SDL_Renderer;
struct SDL_Texture;

namespace sky {
class Engine;
struct Color;
}

namespace sky::sdl {

enum class Align { Left, Center, Right };
Align AlignFromName(const std::string& name);

struct TextStyle {
    float pixelSize = 36;  // em size in output pixels (the cap height is 0.7 of it)
    bool bold = true;      // the face's full weight; false draws thinner strokes
    Align align = Align::Center;
    float outline = 0;     // outline thickness in output pixels; 0: none
    bool wrap = true;      // wrap at the rectangle's width
    bool fit = false;      // not wrapped: a line wider than the rectangle gets smaller (to 70 %)
};

class TextRenderer {
public:
    static constexpr float kCapPerEm = 0.7f;      // cap height per em of `pixelSize`
    static constexpr float kLinePerCap = 1.62f;   // baseline to baseline, per cap height

    // Reads the face from the engine's assets (assets/fonts/strokefont.json), or from `fontFile`.
    explicit TextRenderer(SDL_Renderer* renderer, Engine* engine = nullptr,
                          const std::filesystem::path& fontFile = {});
    ~TextRenderer();
    TextRenderer(const TextRenderer&) = delete;
    TextRenderer& operator=(const TextRenderer&) = delete;

    // False when the face could not be read: labels are then not drawn (the game keeps running).
    bool available() const { return font_.loaded(); }
    const std::string& error() const { return error_; }

    // Draws `text` inside the output-pixel rectangle (x, y top-left): aligned sideways as asked,
    // its cap heights centred up and down, wrapped at the rectangle's width. Colours are 0..1.
    void Draw(const std::string& text, float x, float y, float w, float h, const TextStyle& style,
              const Color& color, const Color& outlineColor);
    // Size in output pixels that `text` takes (no wrapping): ink width, and the cap heights of
    // its lines with the space between them.
    bool Measure(const std::string& text, const TextStyle& style, int& w, int& h);

    // Ends a frame: strings not drawn for a while are released.
    void EndFrame();
    int cachedStrings() const { return static_cast<int>(strings_.size()); }
    StrokeFont& font() { return font_; }

private:
    struct Rendered {
        SDL_Texture* texture = nullptr;
        int w = 0, h = 0;
        int left = 0, top = 0;  // texture's corner from the block's cap-top-left, in pixels
        float blockW = 0, blockH = 0;
        long lastUsed = 0;
    };
    Rendered* Render(const std::string& text, const TextStyle& style, float wrapWidth, const Color& color,
                     const Color& outlineColor);

    SDL_Renderer* renderer_;
    StrokeFont font_;
    std::string error_;
    std::unordered_map<std::string, Rendered> strings_;
    long frame_ = 0;
};

}  // namespace sky::sdl

// Text labels with SDL_ttf: fonts per pixel size, rendered strings cached for a few seconds of
// frames so a label that does not change costs one copy per frame.
#pragma once
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <tuple>
#include <unordered_map>

struct SDL_Renderer;
struct SDL_Texture;
typedef struct _TTF_Font TTF_Font;

namespace sky {
class Engine;
struct Color;
}

namespace sky::sdl {

enum class Align { Left, Center, Right };
Align AlignFromName(const std::string& name);

struct TextStyle {
    float pixelSize = 36;  // em size in output pixels
    bool bold = true;
    Align align = Align::Center;
    float outline = 0;     // outline thickness in output pixels; 0: none
    bool wrap = true;      // wrap at the rectangle's width
};

class TextRenderer {
public:
    explicit TextRenderer(SDL_Renderer* renderer, Engine* engine = nullptr);
    ~TextRenderer();
    TextRenderer(const TextRenderer&) = delete;
    TextRenderer& operator=(const TextRenderer&) = delete;

    // False when no font could be found: labels are then not drawn (the game keeps running).
    bool available() const { return !regularFile_.empty() || !boldFile_.empty(); }
    const std::filesystem::path& fontFile(bool bold) const { return bold && !boldFile_.empty() ? boldFile_ : regularFile_; }

    // Draws `text` inside the output-pixel rectangle (x, y top-left): aligned sideways as asked,
    // centred up and down, wrapped at the rectangle's width. Colours are 0..1 factors.
    void Draw(const std::string& text, float x, float y, float w, float h, const TextStyle& style,
              const Color& color, const Color& outlineColor);
    // Size in output pixels that `text` takes (no wrapping).
    bool Measure(const std::string& text, const TextStyle& style, int& w, int& h);

    // Ends a frame: strings not drawn for a while are released.
    void EndFrame();
    int cachedStrings() const { return static_cast<int>(strings_.size()); }

private:
    struct Rendered {
        SDL_Texture* body = nullptr;
        SDL_Texture* outline = nullptr;
        int w = 0, h = 0, ow = 0, oh = 0;
        long lastUsed = 0;
    };
    TTF_Font* Font(bool bold, int size, int outline);
    Rendered* Render(const std::string& text, const TextStyle& style, int wrap);
    void FindFonts(Engine* engine);

    SDL_Renderer* renderer_;
    bool ownsTtf_ = false;
    std::filesystem::path regularFile_, boldFile_;
    std::map<std::tuple<bool, int, int>, TTF_Font*> fonts_;
    std::unordered_map<std::string, Rendered> strings_;
    long frame_ = 0;
    bool warned_ = false;
};

}  // namespace sky::sdl

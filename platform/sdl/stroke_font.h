// The game's display face: letters drawn as thick round-capped strokes, the same alphabet the
// art generator uses for the labels baked into sprites (assets/src/strokefont.py writes the
// table to assets/fonts/strokefont.json). Runtime text is rasterised from it here, so a score
// pop-up and a baked button label share one face. Pure CPU work, no SDL.
#pragma once
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <tuple>
#include <unordered_map>
#include <vector>

namespace sky::sdl {

// One glyph on the face's grid: the cap top is y 0, the baseline y 10 (y down); x from 0 to
// `width` is its ink box, not counting the stroke's thickness.
struct StrokeGlyph {
    float width = 0;
    float inkLeft = 0, inkRight = 0;  // where the strokes reach sideways (a 'j' hangs left of 0)
    std::vector<std::vector<std::pair<float, float>>> strokes;
};

// Coverage of a laid-out piece of text in two 8-bit planes: the face and the face with its
// outline. Pixel (0, 0) is `left`, `top` pixels from the layout origin (the cap top of the
// first line at x 0).
struct TextMask {
    int w = 0, h = 0;
    int left = 0, top = 0;
    std::vector<uint8_t> face, edge;
};

struct StrokeStyle {
    float cap = 26;       // cap height in pixels
    float weightScale = 1;  // 1 the face's own weight; lighter below 1
    float outline = 0;    // outline thickness in pixels outside the face stroke
};

class StrokeFont {
public:
    static constexpr float kGrid = 10;  // cap height in grid units

    // Reads the glyph table; false with `error` naming the file and what was expected.
    bool Load(const std::filesystem::path& file, std::string& error);
    bool Parse(const std::string& json, const std::string& fileName, std::string& error);
    bool loaded() const { return !glyphs_.empty(); }

    // The glyph for a code point; characters the face does not have are drawn as '?'.
    const StrokeGlyph& Glyph(char32_t c) const;
    bool Has(char32_t c) const { return glyphs_.count(c) != 0; }
    float weight() const { return weight_; }
    float gap() const { return gap_; }

    // Pixels from one glyph's ink box to the next one's at this cap height; lighter strokes
    // (`weightScale` below 1) sit closer together.
    float Advance(char32_t c, float cap, float weightScale = 1) const;
    // Width in pixels of one line: from the left of its first glyph's box (or of any stroke
    // that hangs further left) to the right of the last one's, stroke thickness included,
    // outline not. Spaces count, so a leading space indents.
    float LineWidth(std::u32string_view line, float cap, float weightScale = 1) const;
    // Lines of `text` broken at spaces so that each fits `maxWidth` pixels (0: only at '\n').
    // A single word wider than the limit keeps a line of its own.
    std::vector<std::u32string> Wrap(std::u32string_view text, float cap, float maxWidth,
                                     float weightScale = 1) const;

    // Rasterises lines, each placed at its x offset and `lineAdvance` pixels below the last.
    TextMask Rasterise(const std::vector<std::u32string>& lines, const std::vector<float>& lineX,
                       float lineAdvance, const StrokeStyle& style);

    // Glyph pictures kept for reuse (one per glyph, size and outline).
    size_t cachedGlyphs() const { return masks_.size(); }

private:
    // The line's box in pixels from the first glyph's pen point, stroke thickness not included.
    void LineExtent(std::u32string_view line, float cap, float weightScale, float& left, float& right) const;
    struct GlyphMask {
        int left = 0, top = 0, w = 0, h = 0;  // from the glyph's pen point, in pixels
        std::vector<uint8_t> face, edge;
    };
    const GlyphMask& Mask(char32_t c, float cap, const StrokeStyle& style, float subX);

    std::unordered_map<char32_t, StrokeGlyph> glyphs_;
    float weight_ = 2.3f;
    float gap_ = 2.2f;
    // Key: code point, cap in quarter pixels, weight in hundredths, outline in quarter pixels,
    // horizontal sub-pixel offset in quarters.
    std::map<std::tuple<char32_t, int, int, int, int>, GlyphMask> masks_;
};

// UTF-8 to code points; a malformed byte reads as U+FFFD.
std::u32string DecodeUtf8(std::string_view s);

}  // namespace sky::sdl

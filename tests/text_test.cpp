// The display face that runtime labels are set in: the generated glyph table, line breaking,
// and where the rasterised ink lands against the widths that layout works with.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>

#include "platform/sdl/stroke_font.h"

namespace fs = std::filesystem;
using sky::sdl::DecodeUtf8;
using sky::sdl::StrokeFont;
using sky::sdl::StrokeStyle;
using sky::sdl::TextMask;

namespace {

const fs::path kTable = fs::path(SKYHEN_SOURCE_DIR) / "assets/fonts/strokefont.json";

StrokeFont& Face() {
    static StrokeFont face = [] {
        StrokeFont f;
        std::string error;
        EXPECT_TRUE(f.Load(kTable, error)) << error;
        return f;
    }();
    return face;
}

// Columns and rows of the mask that hold any coverage, in layout pixels.
struct Ink {
    int left = 1 << 30, right = -(1 << 30), top = 1 << 30, bottom = -(1 << 30);
};
Ink InkOf(const TextMask& m, bool outline) {
    Ink ink;
    const auto& plane = outline ? m.edge : m.face;
    for (int y = 0; y < m.h; ++y)
        for (int x = 0; x < m.w; ++x)
            if (plane[static_cast<size_t>(y) * m.w + x] > 8) {
                ink.left = std::min(ink.left, m.left + x);
                ink.right = std::max(ink.right, m.left + x + 1);
                ink.top = std::min(ink.top, m.top + y);
                ink.bottom = std::max(ink.bottom, m.top + y + 1);
            }
    return ink;
}

std::string Narrow(const std::u32string& s) {
    std::string out;
    for (char32_t c : s) out.push_back(c < 128 ? static_cast<char>(c) : '?');
    return out;
}

}  // namespace

TEST(StrokeFace, HasAGlyphOfItsOwnForEveryPrintableCharacter) {
    StrokeFont& f = Face();
    ASSERT_TRUE(f.loaded());
    for (char32_t c = 32; c < 127; ++c) EXPECT_TRUE(f.Has(c)) << "missing '" << static_cast<char>(c) << "'";
    // What the face lacks is drawn as '?', never as nothing.
    EXPECT_EQ(&f.Glyph(U'\u00E9'), &f.Glyph(U'?'));
    EXPECT_EQ(DecodeUtf8("a\xC3\xA9z"), std::u32string(U"a\u00E9z"));
    EXPECT_EQ(DecodeUtf8("a\xC3"), std::u32string(U"a\uFFFD"));
}

TEST(StrokeFace, InkStaysInsideTheWidthThatLayoutUses) {
    // A label is placed by LineWidth: its strokes must not reach past it, or a label measured to
    // fit a button would still touch the button's edge.
    StrokeFont& f = Face();
    for (const char* s : {"RETRY", "RESUME", "AWARDS", "Wing Warm-Up", "jump, fly; j", "100%", "W", "i"}) {
        for (float cap : {14.f, 30.f, 57.f}) {
            SCOPED_TRACE(std::string(s) + " at cap " + std::to_string(cap));
            std::u32string line = DecodeUtf8(s);
            StrokeStyle st;
            st.cap = cap;
            st.outline = 4;
            TextMask m = f.Rasterise({line}, {0}, 0, st);
            Ink face = InkOf(m, false), edge = InkOf(m, true);
            const float width = f.LineWidth(line, cap);
            EXPECT_GE(face.left, -1);
            EXPECT_LE(face.right, width + 1);
            // The ink fills the width: nothing is measured that is not drawn.
            EXPECT_LE(face.left, 1);
            EXPECT_GE(face.right, width - 1);
            // The outline adds its thickness on every side, and no more.
            EXPECT_GE(edge.left, face.left - 5);
            EXPECT_LE(edge.right, face.right + 5);
            // Capitals stand from the cap top to the baseline.
            if (std::all_of(line.begin(), line.end(), [](char32_t c) { return c >= U'A' && c <= U'Z'; })) {
                EXPECT_NEAR(face.top, -0.115f * cap, 2);
                EXPECT_NEAR(face.bottom, 1.115f * cap, 2);
            }
        }
    }
}

TEST(StrokeFace, LinesBreakAtSpacesToFitTheirWidth) {
    StrokeFont& f = Face();
    struct Case {
        const char* text;
        float width;
        size_t lines;
    };
    const float full = f.LineWidth(DecodeUtf8("Jump 10,000 times. Your wings must ache."), 20);
    const Case cases[] = {
        {"Jump 10,000 times. Your wings must ache.", full * 0.6f, 2},
        {"Jump 10,000 times. Your wings must ache.", full, 1},  // exactly its width: one line
        {"Jump 10,000 times. Your wings must ache.", 0, 1},     // no limit: one line
        {"Jump 10,000 times. Your wings must ache.", 1, 7},     // every word alone
        {"Thank you\nfor playing!", 1000, 2},                   // a newline always breaks
        {"Antidisestablishment", 50, 1},                        // a long word keeps its line
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " in " + std::to_string(c.width));
        auto lines = f.Wrap(DecodeUtf8(c.text), 20, c.width);
        EXPECT_EQ(lines.size(), c.lines);
        std::string joined;
        for (const auto& l : lines) {
            bool oneWord = l.find(U' ') == std::u32string::npos;
            if (c.width > 0 && !oneWord) {
                EXPECT_LE(f.LineWidth(l, 20), c.width) << Narrow(l);
            }
            if (!joined.empty()) joined += ' ';
            joined += Narrow(l);
        }
        std::string flat = c.text;
        std::replace(flat.begin(), flat.end(), '\n', ' ');
        EXPECT_EQ(joined, flat);
    }
}

TEST(StrokeFace, ABrokenTableIsRefusedWithTheFileNamed) {
    const char* cases[] = {
        "not json",
        "{\"glyphs\": {}}",
        "{\"glyphs\": {\"A\": {\"w\": 6, \"s\": [[0, 10, 3]]}, \"?\": {\"w\": 5, \"s\": []}, \" \": {\"w\": 3, \"s\": []}}}",
        "{\"glyphs\": {\"AB\": {\"w\": 6, \"s\": []}}}",
        "{\"glyphs\": {\"A\": {\"w\": 6, \"s\": [[0, 10, 3, 0]]}}}",  // no stand-in for missing letters
    };
    for (const char* json : cases) {
        SCOPED_TRACE(json);
        StrokeFont f;
        std::string error;
        EXPECT_FALSE(f.Parse(json, "fonts/strokefont.json", error));
        EXPECT_FALSE(f.loaded());
        EXPECT_NE(error.find("fonts/strokefont.json"), std::string::npos) << error;
    }
    StrokeFont missing;
    std::string error;
    EXPECT_FALSE(missing.Load("/no/such/strokefont.json", error));
    EXPECT_NE(error.find("/no/such/strokefont.json"), std::string::npos) << error;
}

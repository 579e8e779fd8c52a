/*
 * Turns a JSON table of stroke glyphs into text masks in plain memory. Parse fills the glyph table
 * that Glyph, Advance, LineExtent, LineWidth and Wrap measure from, so a table has to be parsed
 * before text is measured or drawn. Rasterise walks each line with a pen, asks Mask for a glyph's
 * coverage at the pen's sub-pixel offset, and merges those small masks into one sized to hold
 * them. Mask works from the distance between pixel centres and stroke segments, and keeps its
 * results in masks_, which Parse empties because they belong to the previous table.
 */
#include "platform/sdl/stroke_font.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

namespace sky::sdl {

namespace {
// Rounds to the nearest quarter pixel, so nearly equal sizes share a cached mask: 26.1 gives 104,
// which is drawn as 26.0.
int Quarter(float v) { return static_cast<int>(std::lround(v * 4)); }

// Squared distance from (px, py) to the segment a-b.
float SegmentDistance2(float px, float py, float ax, float ay, float bx, float by) {
    // Projects the point onto the line through a and b and clamps t to the segment, so beyond an
    // end the distance is to the end point itself. That is what makes stroke ends and joints
    // round. Equal ends give len2 = 0; t is then 0, which avoids a division by zero and yields the
    // distance to a single point.
    float dx = bx - ax, dy = by - ay;
    float len2 = dx * dx + dy * dy;
    float t = len2 > 0 ? ((px - ax) * dx + (py - ay) * dy) / len2 : 0;
    t = std::clamp(t, 0.f, 1.f);
    float cx = ax + t * dx - px, cy = ay + t * dy - py;
    // Left squared so that the caller can compare many segments per pixel and take one root at the
    // end.
    return cx * cx + cy * cy;
}

uint8_t CoverageByte(float radius, float distance) {
    // A pixel half inside the edge is half covered: a one-pixel ramp across the stroke's edge.
    float c = std::clamp(radius + 0.5f - distance, 0.f, 1.f);
    // With radius 2, a distance of 1.5 gives 255, a distance of 2 gives 0.5 and so 128, and 2.5 or
    // more gives 0.
    return static_cast<uint8_t>(std::lround(c * 255));
}
}  // namespace

std::u32string DecodeUtf8(std::string_view s) {
    std::u32string out;
    out.reserve(s.size());
    size_t i = 0;
    while (i < s.size()) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        // The lead byte's high bits tell how many continuation bytes follow; -1 marks a byte that
        // cannot start a sequence, such as a stray continuation byte.
        int extra = c < 0x80 ? 0 : (c & 0xE0) == 0xC0 ? 1 : (c & 0xF0) == 0xE0 ? 2 : (c & 0xF8) == 0xF0 ? 3 : -1;
        char32_t cp = extra == 0 ? c : extra == 1 ? (c & 0x1F) : extra == 2 ? (c & 0x0F) : (c & 0x07);
        // The whole sequence has to lie inside the string before its bytes are read.
        bool ok = extra >= 0 && i + extra < s.size();
        for (int k = 1; ok && k <= extra; ++k) {
            const unsigned char n = static_cast<unsigned char>(s[i + k]);
            ok = (n & 0xC0) == 0x80;
            // Each continuation byte adds six bits: C3 A9 starts as 3 and becomes (3 << 6) | 0x29
            // = 0xE9.
            cp = (cp << 6) | (n & 0x3F);
        }
        if (!ok) {
            out.push_back(U'\uFFFD');
            // Only one byte is skipped, so decoding picks up again at the next valid lead byte. A
            // three-byte sequence cut off after E2 82 therefore yields two U+FFFD.
            ++i;
            continue;
        }
        out.push_back(cp);
        i += static_cast<size_t>(extra) + 1;
    }
    return out;
}

// When the file cannot be opened, a table loaded earlier stays in use, since Parse, which clears
// it, is not reached.
bool StrokeFont::Load(const std::filesystem::path& file, std::string& error) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = file.string() + ": cannot be read (expected the game's stroke font table)";
        return false;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    return Parse(ss.str(), file.string(), error);
}

bool StrokeFont::Parse(const std::string& json, const std::string& fileName, std::string& error) {
    // Cleared before anything is checked, and glyphs_ again on each later failure, so a false
    // return leaves loaded() false rather than a half-read table.
    glyphs_.clear();
    masks_.clear();
    // The last argument turns exceptions off: malformed text comes back as a discarded value.
    nlohmann::json doc = nlohmann::json::parse(json, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        error = fileName + ": is not a JSON object (expected the game's stroke font table)";
        return false;
    }
    // A key that is absent or not a number falls back to the default instead of failing the load.
    auto number = [&](const char* key, float fallback) {
        auto it = doc.find(key);
        return it != doc.end() && it->is_number() ? it->get<float>() : fallback;
    };
    weight_ = number("weight", 2.3f);
    gap_ = number("gap", 2.2f);
    auto g = doc.find("glyphs");
    if (g == doc.end() || !g->is_object() || g->empty()) {
        error = fileName + ": expected an object \"glyphs\" of character to {\"w\": width, \"s\": strokes}";
        return false;
    }
    for (auto& [key, value] : g->items()) {
        std::u32string cps = DecodeUtf8(key);
        auto w = value.is_object() ? value.find("w") : value.end();
        auto s = value.is_object() ? value.find("s") : value.end();
        // The end() tests come before the type tests because an end iterator must not be
        // dereferenced. The key is counted in code points, so one accented letter of two bytes
        // passes.
        if (cps.size() != 1 || w == value.end() || !w->is_number() || s == value.end() || !s->is_array()) {
            error = fileName + ": glyph \"" + key + "\": expected one character with a number \"w\" and an array \"s\"";
            glyphs_.clear();
            return false;
        }
        StrokeGlyph glyph;
        glyph.width = w->get<float>();
        // Inverted limits, so the first point read sets both of them.
        glyph.inkLeft = 1e9f;
        glyph.inkRight = -1e9f;
        for (const auto& stroke : *s) {
            if (!stroke.is_array() || stroke.size() < 2 || stroke.size() % 2 != 0) {
                error = fileName + ": glyph \"" + key + "\": a stroke must be an even list of x, y numbers";
                glyphs_.clear();
                return false;
            }
            std::vector<std::pair<float, float>> pts;
            for (size_t i = 0; i + 1 < stroke.size(); i += 2) {
                if (!stroke[i].is_number() || !stroke[i + 1].is_number()) {
                    error = fileName + ": glyph \"" + key + "\": a stroke must be an even list of x, y numbers";
                    glyphs_.clear();
                    return false;
                }
                pts.emplace_back(stroke[i].get<float>(), stroke[i + 1].get<float>());
                glyph.inkLeft = std::min(glyph.inkLeft, pts.back().first);
                glyph.inkRight = std::max(glyph.inkRight, pts.back().first);
            }
            glyph.strokes.push_back(std::move(pts));
        }
        // A glyph without strokes, such as a space, would otherwise keep the inverted limits.
        if (glyph.strokes.empty()) glyph.inkLeft = glyph.inkRight = 0;
        glyphs_[cps[0]] = std::move(glyph);
    }
    // Glyph falls back to these two with at(), which throws when the entry is absent, so a table
    // lacking either is refused here.
    if (!glyphs_.count(U'?') || !glyphs_.count(U' ')) {
        error = fileName + ": expected glyphs for ' ' and '?' (the stand-in for missing characters)";
        glyphs_.clear();
        return false;
    }
    return true;
}

const StrokeGlyph& StrokeFont::Glyph(char32_t c) const {
    auto it = glyphs_.find(c);
    if (it != glyphs_.end()) return it->second;
    // Non-breaking and other spaces read as a space; anything else the face lacks as '?'.
    if (c == U'\u00A0' || c == U'\t') return glyphs_.at(U' ');
    return glyphs_.at(U'?');
}

float StrokeFont::Advance(char32_t c, float cap, float weightScale) const {
    // Width, gap and stroke weight are in grid units; cap / kGrid converts them to pixels. A width
    // of 6 with gap 2.2 and weight 2.3 at cap 20 gives 10.5 * 2 = 21 pixels.
    return (Glyph(c).width + gap_ + weight_ * weightScale) * cap / kGrid;
}

void StrokeFont::LineExtent(std::u32string_view line, float cap, float weightScale, float& left,
                            float& right) const {
    const float k = cap / kGrid;
    float pen = 0;
    // Starting from 0 means left is never positive: it moves only for ink that hangs left of the
    // first pen point.
    left = 0;
    right = 0;
    for (size_t i = 0; i < line.size(); ++i) {
        const StrokeGlyph& g = Glyph(line[i]);
        if (!g.strokes.empty()) left = std::min(left, pen + g.inkLeft * k);
        right = std::max(right, pen + std::max(g.width, g.strokes.empty() ? g.width : g.inkRight) * k);
        // The last glyph adds no advance, so no gap trails the line.
        if (i + 1 < line.size()) pen += Advance(line[i], cap, weightScale);
    }
}

float StrokeFont::LineWidth(std::u32string_view line, float cap, float weightScale) const {
    if (line.empty()) return 0;
    float left = 0, right = 0;
    LineExtent(line, cap, weightScale, left, right);
    // Half the stroke's thickness sticks out on each side, hence one full weight. Two glyphs of
    // width 6 at cap 20, with gap 2.2 and weight 2.3, reach 21 + 12 = 33, plus 4.6 makes 37.6
    // pixels.
    return right - left + weight_ * weightScale * cap / kGrid;
}

// Each '\n' ends a paragraph that is measured on its own. Empty text gives one empty line, and a
// '\n' at the end gives an empty last line.
std::vector<std::u32string> StrokeFont::Wrap(std::u32string_view text, float cap, float maxWidth,
                                             float weightScale) const {
    std::vector<std::u32string> lines;
    size_t start = 0;
    while (true) {
        size_t nl = text.find(U'\n', start);
        std::u32string_view para = text.substr(start, nl == std::u32string_view::npos ? std::u32string_view::npos : nl - start);
        if (maxWidth <= 0 || LineWidth(para, cap, weightScale) <= maxWidth) {
            lines.emplace_back(para);
        } else {
            // Greedy: as many words as fit; the spaces at a break are dropped.
            std::u32string line;
            size_t i = 0;
            while (i < para.size()) {
                size_t j = para.find(U' ', i);
                if (j == std::u32string_view::npos) j = para.size();
                std::u32string_view word = para.substr(i, j - i);
                std::u32string trial = line.empty() ? std::u32string(word) : line + U' ' + std::u32string(word);
                // The test for an empty line lets a word wider than maxWidth through, so it gets
                // its own line instead of an empty one being pushed before it.
                if (!line.empty() && LineWidth(trial, cap, weightScale) > maxWidth) {
                    lines.push_back(line);
                    line = std::u32string(word);
                } else {
                    line = trial;
                }
                i = j + 1;
            }
            lines.push_back(line);
        }
        if (nl == std::u32string_view::npos) break;
        start = nl + 1;
    }
    return lines;
}

const StrokeFont::GlyphMask& StrokeFont::Mask(char32_t c, float cap, const StrokeStyle& style, float subX) {
    const int capQ = Quarter(cap);
    const int weightH = static_cast<int>(std::lround(style.weightScale * 100));
    const int outlineQ = Quarter(std::max(0.f, style.outline));
    const int subQ = Quarter(subX) & 3;
    auto key = std::make_tuple(c, capQ, weightH, outlineQ, subQ);
    auto it = masks_.find(key);
    if (it != masks_.end()) return it->second;
    if (masks_.size() > 6000) masks_.clear();  // a runaway of sizes: start over rather than grow

    const StrokeGlyph& glyph = Glyph(c);
    // Sizes are taken back from the rounded key values, not from the arguments, so a mask depends
    // on its key alone and not on which caller came first.
    const float k = capQ / 4.f / kGrid;
    // Half the stroke's thickness in pixels: weight 2.3 at cap 20 gives 2.3. An outline of 1.5
    // makes ro 3.8, and as the outline is never negative, edge coverage is at least face coverage.
    const float rf = weight_ * (weightH / 100.f) * k * 0.5f;
    const float ro = rf + outlineQ / 4.f;
    const float sx = subQ / 4.f;
    GlyphMask m;
    float minX = 1e9f, minY = 1e9f, maxX = -1e9f, maxY = -1e9f;
    for (const auto& stroke : glyph.strokes)
        for (auto [x, y] : stroke) {
            minX = std::min(minX, x * k + sx);
            maxX = std::max(maxX, x * k + sx);
            minY = std::min(minY, y * k);
            maxY = std::max(maxY, y * k);
        }
    // An inkless glyph is cached with zero size, which Rasterise skips while still advancing the
    // pen.
    if (glyph.strokes.empty()) return masks_.emplace(key, std::move(m)).first->second;
    // The extra pixel leaves room for the edge ramp, which runs half a pixel past the radius.
    m.left = static_cast<int>(std::floor(minX - ro - 1));
    m.top = static_cast<int>(std::floor(minY - ro - 1));
    m.w = static_cast<int>(std::ceil(maxX + ro + 1)) - m.left;
    m.h = static_cast<int>(std::ceil(maxY + ro + 1)) - m.top;
    m.face.assign(static_cast<size_t>(m.w) * m.h, 0);
    m.edge.assign(static_cast<size_t>(m.w) * m.h, 0);
    // Segments in pixels relative to the mask's top-left corner.
    struct Seg { float ax, ay, bx, by; };
    std::vector<Seg> segs;
    for (const auto& stroke : glyph.strokes) {
        for (size_t i = 0; i < stroke.size(); ++i) {
            // A stroke of a single point becomes a segment from that point to itself and is drawn
            // as a round dot; n points otherwise give n - 1 segments.
            size_t j = stroke.size() == 1 ? i : i + 1;
            if (j >= stroke.size()) break;
            segs.push_back({stroke[i].first * k + sx - m.left, stroke[i].second * k - m.top,
                            stroke[j].first * k + sx - m.left, stroke[j].second * k - m.top});
        }
    }
    // Each segment only reaches the pixels within the outline's radius of it: splat the
    // distance over its own box rather than testing every segment at every pixel.
    std::vector<float> best(static_cast<size_t>(m.w) * m.h, 1e18f);
    const float reach = ro + 1;
    for (const Seg& sg : segs) {
        const int x0 = std::max(0, static_cast<int>(std::floor(std::min(sg.ax, sg.bx) - reach)));
        const int x1 = std::min(m.w - 1, static_cast<int>(std::ceil(std::max(sg.ax, sg.bx) + reach)));
        const int y0 = std::max(0, static_cast<int>(std::floor(std::min(sg.ay, sg.by) - reach)));
        const int y1 = std::min(m.h - 1, static_cast<int>(std::ceil(std::max(sg.ay, sg.by) + reach)));
        for (int y = y0; y <= y1; ++y) {
            float* row = &best[static_cast<size_t>(y) * m.w];
            for (int x = x0; x <= x1; ++x)
                row[x] = std::min(row[x], SegmentDistance2(x + 0.5f, y + 0.5f, sg.ax, sg.ay, sg.bx, sg.by));
        }
    }
    for (size_t at = 0; at < best.size(); ++at) {
        // Skips pixels no segment came near, which still hold the huge starting value; their
        // coverage stays 0.
        if (best[at] >= (reach + 1) * (reach + 1)) continue;
        const float d = std::sqrt(best[at]);
        m.face[at] = CoverageByte(rf, d);
        m.edge[at] = CoverageByte(ro, d);
    }
    return masks_.emplace(key, std::move(m)).first->second;
}

TextMask StrokeFont::Rasterise(const std::vector<std::u32string>& lines, const std::vector<float>& lineX,
                               float lineAdvance, const StrokeStyle& style) {
    TextMask out;
    // Without a table, Glyph would have no '?' to fall back to.
    if (!loaded()) return out;
    const float k = style.cap / kGrid;
    struct Placed { const GlyphMask* m; int x, y; };
    std::vector<Placed> placed;
    int x0 = 1 << 30, y0 = 1 << 30, x1 = -(1 << 30), y1 = -(1 << 30);
    for (size_t li = 0; li < lines.size(); ++li) {
        // Rounded to a whole pixel because Mask takes only a sideways offset, so a letter has the
        // same vertical rendering on every line.
        const int lineTop = static_cast<int>(std::lround(li * lineAdvance));
        float left = 0, right = 0;
        LineExtent(lines[li], style.cap, style.weightScale, left, right);
        // Moves the pen right by half the stroke and by any left overhang, so the face's outer
        // edge, not the first glyph's box, lands on the line's x offset. An outline reaches
        // further left. Lines without an entry in lineX start at 0.
        float pen = (li < lineX.size() ? lineX[li] : 0) + weight_ * style.weightScale * k * 0.5f - left;
        for (char32_t c : lines[li]) {
            // The whole part places the mask and the rest selects its sub-pixel variant: a pen at
            // 2.3 places it from pixel 2 with an offset of 0.3, which is drawn as 0.25. floor
            // keeps the rest non-negative for a pen left of 0 too.
            float ix = std::floor(pen);
            const GlyphMask& m = Mask(c, style.cap, style, pen - ix);
            if (m.w > 0) {
                Placed p{&m, static_cast<int>(ix) + m.left, lineTop + m.top};
                placed.push_back(p);
                x0 = std::min(x0, p.x);
                y0 = std::min(y0, p.y);
                // x1 and y1 lie one past the last pixel, so the differences below are sizes.
                x1 = std::max(x1, p.x + m.w);
                y1 = std::max(y1, p.y + m.h);
            }
            pen += Advance(c, style.cap, style.weightScale);
        }
    }
    if (placed.empty()) return out;
    out.left = x0;
    out.top = y0;
    out.w = x1 - x0;
    out.h = y1 - y0;
    out.face.assign(static_cast<size_t>(out.w) * out.h, 0);
    out.edge.assign(static_cast<size_t>(out.w) * out.h, 0);
    // Strokes that overlap make one shape: the union is the larger coverage of the two.
    for (const Placed& p : placed)
        for (int y = 0; y < p.m->h; ++y) {
            // x0 and y0 are the smallest corners of all placed masks, so these offsets cannot be
            // negative.
            size_t dst = static_cast<size_t>(p.y - y0 + y) * out.w + (p.x - x0);
            size_t src = static_cast<size_t>(y) * p.m->w;
            for (int x = 0; x < p.m->w; ++x) {
                out.face[dst + x] = std::max(out.face[dst + x], p.m->face[src + x]);
                out.edge[dst + x] = std::max(out.edge[dst + x], p.m->edge[src + x]);
            }
        }
    return out;
}

}  // namespace sky::sdl

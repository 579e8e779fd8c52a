/*
 * Turns pixels into QOI chunks in one pass, row by row, taking the shortest form that fits: a run,
 * a reference to an earlier colour, a small difference or the full value. Each choice depends on
 * the previous pixel, the pending run and a 64-entry colour table. A decoder follows the same
 * state from the chunks alone, so the order of updates here is part of the format.
 */
#include "tools/artbake/qoi_encode.h"

#include <array>
#include <cstring>

namespace sky::art {

namespace {

struct Pixel {
    uint8_t r = 0, g = 0, b = 0, a = 0;
    bool operator==(const Pixel&) const = default;
};

// Summed as int, so nothing wraps at 256: opaque black gives 2805 % 64 = 53.
int Slot(const Pixel& p) { return (p.r * 3 + p.g * 5 + p.b * 7 + p.a * 11) % 64; }

void Put32(std::vector<uint8_t>& out, uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(v >> shift));
}

// The chunk tags of the format.
constexpr uint8_t kIndex = 0x00, kDiff = 0x40, kLuma = 0x80, kRun = 0xc0, kRgb = 0xfe, kRgba = 0xff;
// Runs are stored less one; lengths 63 and 64 would produce 0xfe and 0xff, the tags kRgb and
// kRgba.
constexpr int kLongestRun = 62;

}  // namespace

std::vector<uint8_t> EncodeQoi(const uint8_t* rgba, int width, int height, int stride) {
    std::vector<uint8_t> out;
    // 22 is the 14-byte header plus the 8-byte end marker; one byte per pixel is only an estimate,
    // and the vector grows past it.
    out.reserve(static_cast<size_t>(width) * height + 22);
    bool opaque = true;
    for (int y = 0; y < height && opaque; ++y)
        for (int x = 0; x < width; ++x)
            if (rgba[static_cast<size_t>(y) * stride + x * 4 + 3] != 255) {
                opaque = false;
                break;
            }
    out.insert(out.end(), {'q', 'o', 'i', 'f'});
    Put32(out, static_cast<uint32_t>(width));
    Put32(out, static_cast<uint32_t>(height));
    out.push_back(opaque ? 3 : 4);
    out.push_back(0);  // sRGB with linear alpha

    std::array<Pixel, 64> seen{};
    Pixel prev{0, 0, 0, 255};
    int run = 0;
    for (int y = 0; y < height; ++y) {
        const uint8_t* row = rgba + static_cast<size_t>(y) * stride;
        for (int x = 0; x < width; ++x) {
            Pixel p{row[x * 4], row[x * 4 + 1], row[x * 4 + 2], row[x * 4 + 3]};
            if (p == prev) {
                if (++run == kLongestRun) {
                    out.push_back(static_cast<uint8_t>(kRun | (run - 1)));
                    run = 0;
                }
                continue;
            }
            // The run covers pixels before this one, so it must be written first.
            if (run > 0) {
                out.push_back(static_cast<uint8_t>(kRun | (run - 1)));
                run = 0;
            }
            int slot = Slot(p);
            if (seen[slot] == p) {
                out.push_back(static_cast<uint8_t>(kIndex | slot));
            } else {
                seen[slot] = p;
                // The difference chunks carry no alpha, so they need it unchanged.
                if (p.a == prev.a) {
                    // Differences wrap around as the reader adds them back modulo 256.
                    int dr = static_cast<int8_t>(p.r - prev.r), dg = static_cast<int8_t>(p.g - prev.g),
                        db = static_cast<int8_t>(p.b - prev.b);
                    int drg = dr - dg, dbg = db - dg;
                    if (dr >= -2 && dr <= 1 && dg >= -2 && dg <= 1 && db >= -2 && db <= 1) {
                        out.push_back(static_cast<uint8_t>(kDiff | (dr + 2) << 4 | (dg + 2) << 2 | (db + 2)));
                    } else if (dg >= -32 && dg <= 31 && drg >= -8 && drg <= 7 && dbg >= -8 && dbg <= 7) {
                        // Red and blue are stored relative to green: differences 12, 10, 5 give
                        // 0xaa, 0xa3.
                        out.push_back(static_cast<uint8_t>(kLuma | (dg + 32)));
                        out.push_back(static_cast<uint8_t>((drg + 8) << 4 | (dbg + 8)));
                    } else {
                        out.insert(out.end(), {kRgb, p.r, p.g, p.b});
                    }
                } else {
                    out.insert(out.end(), {kRgba, p.r, p.g, p.b, p.a});
                }
            }
            prev = p;
        }
    }
    // A run reaching the last pixel is still pending here.
    if (run > 0) out.push_back(static_cast<uint8_t>(kRun | (run - 1)));
    out.insert(out.end(), {0, 0, 0, 0, 0, 0, 0, 1});
    return out;
}

}  // namespace sky::art

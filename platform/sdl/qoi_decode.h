// Reads the baked pictures (QOI files, see tools/artbake) straight into the pixel words the
// renderer keeps, 0xAARRGGBB with straight alpha, so a picture is written once, where it stays:
// no decoded copy in another byte order, no second pass to turn it round or to look for
// see-through pixels.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace sky::sdl {

struct QoiInfo {
    int width = 0, height = 0;
};

// What the decoder saw on the way.
struct QoiFacts {
    bool opaque = true;     // no pixel with alpha below 255
    bool flat = true;       // every pixel the same
    uint32_t first = 0;     // the first pixel, 0xAARRGGBB (the colour of a flat picture)
};

// The largest side taken: SDL's renderers take no texture larger than this.
constexpr int kQoiLargestSide = 16384;

// Reads the header. False (with `error` saying why) for a file that is not a QOI picture or
// whose size is out of range.
bool ReadQoiInfo(const uint8_t* data, size_t size, QoiInfo& info, std::string& error);

// Decodes every pixel into `out`, rows `pitch` bytes apart. False (with `error`) when the data
// ends too early or runs past the picture; `out` is then partly written.
bool DecodeQoi(const uint8_t* data, size_t size, const QoiInfo& info, uint32_t* out, int pitch, QoiFacts& facts,
               std::string& error);

// The same, a few rows at a time: each call writes the next `rows` rows (fewer at the bottom)
// into `out`, its rows `pitch` bytes apart. For pictures held in pieces, so that no whole copy of
// the picture is ever made.
class QoiDecoder {
public:
    // `data` (as ReadQoiInfo took it) must outlive the decoder.
    QoiDecoder(const uint8_t* data, size_t size, const QoiInfo& info);
    bool DecodeRows(uint32_t* out, int pitch, int rows, std::string& error);
    int rowsDone() const { return row_; }
    QoiFacts facts() const;  // of the rows decoded so far

private:
    void Note(uint32_t v);
    QoiInfo info_;
    const uint8_t* p_;
    const uint8_t* end_;
    std::array<uint32_t, 64> seen_{};
    uint32_t px_ = 0xff000000u;
    int run_ = 0;
    int row_ = 0;
    uint32_t alphaAll_ = 0xffu, differs_ = 0, first_ = 0;
    bool started_ = false;
};

}  // namespace sky::sdl

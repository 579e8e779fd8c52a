// Reads the baked pictures (QOI files, see tools/artbake) straight into the pixel words the
// renderer keeps, 0xAARRGGBB with straight alpha, so a picture is written once, where it stays:
// no decoded copy in another byte order, no second pass to turn it round or to look for
// see-through pixels.
#pragma once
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

}  // namespace sky::sdl

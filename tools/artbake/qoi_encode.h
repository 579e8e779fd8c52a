// Writes pictures in the QOI format ("Quite OK Image"), which SDL_image 2.6 reads: it decodes
// about ten times faster than PNG, for files about twice as large.
#pragma once
#include <cstdint>
#include <vector>

namespace sky::art {

// `rgba`: `width` x `height` pixels, 4 bytes each in R, G, B, A order, rows `stride` bytes
// apart, straight (not premultiplied) alpha. The header says 3 channels when every pixel is
// opaque (readers still get 4), 4 otherwise.
std::vector<uint8_t> EncodeQoi(const uint8_t* rgba, int width, int height, int stride);

}  // namespace sky::art

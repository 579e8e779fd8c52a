/*
 * Decodes a QOI byte stream into 0xAARRGGBB words, a chunk at a time. ReadQoiInfo must accept the
 * data first: the decoder takes the size from it and does not look at the header again. DecodeRows
 * carries the read position, last pixel, table of seen pixels and unfinished run from call to
 * call, so a picture can be fetched in strips, top to bottom. Each chunk also updates the facts on
 * opacity and flatness, and DecodeQoi does it all in one call.
 */
#include "platform/sdl/qoi_decode.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace sky::sdl {

namespace {

constexpr size_t kHeaderBytes = 14;
constexpr size_t kEndBytes = 8;  // seven zero bytes and a one

uint32_t Get32(const uint8_t* p) {
    // Big-endian; each byte is widened before the shift, as a promoted int could overflow at 24
    // bits.
    return uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | uint32_t{p[3]};
}

// Pixels are carried as 0xAARRGGBB throughout; the format's hash is over r, g, b, a.
int Slot(uint32_t px) {
    uint32_t a = px >> 24, r = (px >> 16) & 0xff, g = (px >> 8) & 0xff, b = px & 0xff;
    return static_cast<int>((r * 3 + g * 5 + b * 7 + a * 11) % 64);
}

uint32_t Pack(uint32_t r, uint32_t g, uint32_t b, uint32_t a) {
    return (a & 0xff) << 24 | (r & 0xff) << 16 | (g & 0xff) << 8 | (b & 0xff);
}

}  // namespace

bool ReadQoiInfo(const uint8_t* data, size_t size, QoiInfo& info, std::string& error) {
    // The length test comes first, so the reads below stay inside the data and the decoder's end_
    // never falls before its p_.
    if (size < kHeaderBytes + kEndBytes || std::memcmp(data, "qoif", 4) != 0) {
        error = "not a QOI picture";
        return false;
    }
    uint32_t w = Get32(data + 4), h = Get32(data + 8);
    // Compared while unsigned: a side above the int range is refused here instead of turning
    // negative in the casts.
    if (w == 0 || h == 0 || w > static_cast<uint32_t>(kQoiLargestSide) || h > static_cast<uint32_t>(kQoiLargestSide)) {
        error = "a picture of " + std::to_string(w) + " x " + std::to_string(h) + " pixels (expected 1 to " +
                std::to_string(kQoiLargestSide) + " a side)";
        return false;
    }
    info.width = static_cast<int>(w);
    info.height = static_cast<int>(h);
    return true;
}

QoiDecoder::QoiDecoder(const uint8_t* data, size_t size, const QoiInfo& info)
    : info_(info), p_(data + kHeaderBytes), end_(data + size - kEndBytes) {}

bool QoiDecoder::DecodeRows(uint32_t* out, int pitch, int rows, std::string& error) {
    auto early = [&](int y) {
        error = "the picture's data ends early (row " + std::to_string(y + 1) + " of " + std::to_string(info_.height) +
                ")";
        return false;
    };
    const int last = std::min(info_.height, row_ + rows);
    for (int y = row_; y < last; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(reinterpret_cast<uint8_t*>(out) + static_cast<ptrdiff_t>(y - row_) * pitch);
        for (int x = 0; x < info_.width;) {
            // A run may be left over from the row above or from the previous call.
            if (run_ > 0) {
                // A run repeats the pixel: write as much of it as this row holds.
                int n = std::min(run_, info_.width - x);
                for (int i = 0; i < n; ++i) row[x + i] = px_;
                x += n;
                run_ -= n;
                continue;
            }
            if (p_ >= end_) return early(y);
            uint8_t b1 = *p_++;
            // 0xfe and 0xff also have both top bits set, so they must be tested before the run
            // case.
            if (b1 == 0xfe) {  // RGB
                if (end_ - p_ < 3) return early(y);
                px_ = Pack(p_[0], p_[1], p_[2], px_ >> 24);
                p_ += 3;
            } else if (b1 == 0xff) {  // RGBA
                if (end_ - p_ < 4) return early(y);
                px_ = Pack(p_[0], p_[1], p_[2], p_[3]);
                p_ += 4;
            } else if ((b1 >> 6) == 0) {  // index
                px_ = seen_[b1];
            } else if ((b1 >> 6) == 1) {  // small difference
                // Stored 0 to 3 means -2 to 1. Sums may wrap or carry higher channels along; Pack
                // keeps the low byte, so blue 0 less 2 becomes 254.
                uint32_t r = (px_ >> 16) + ((b1 >> 4) & 3) - 2, g = (px_ >> 8) + ((b1 >> 2) & 3) - 2,
                         b = px_ + (b1 & 3) - 2;
                px_ = Pack(r, g, b, px_ >> 24);
            } else if ((b1 >> 6) == 2) {  // difference carried by green
                if (p_ >= end_) return early(y);
                uint8_t b2 = *p_++;
                // For b1 0xa5 and b2 0x97, green changes by 37 - 32 = 5, red by 5 - 8 + 9 = 6 and
                // blue by 5 - 8 + 7 = 4.
                uint32_t dg = static_cast<uint32_t>((b1 & 0x3f) - 32);
                uint32_t r = (px_ >> 16) + dg - 8 + ((b2 >> 4) & 0x0f), g = (px_ >> 8) + dg, b = px_ + dg - 8 + (b2 & 0x0f);
                px_ = Pack(r, g, b, px_ >> 24);
            } else {  // a run of 1 to 62 (this pixel included)
                run_ = (b1 & 0x3f) + 1;
            }
            seen_[static_cast<size_t>(Slot(px_))] = px_;
            Note(px_);
            // A run leaves x alone; the top of the loop writes all its pixels.
            if (run_ == 0) row[x++] = px_;
        }
    }
    row_ = last;
    return true;
}

// Facts are gathered once a chunk, not once a pixel: a run repeats one pixel.
void QoiDecoder::Note(uint32_t v) {
    if (!started_) {
        first_ = v;
        started_ = true;
    }
    // One alpha below 255 clears a bit for good, and one differing pixel sets one.
    alphaAll_ &= v >> 24;
    differs_ |= v ^ first_;
}

QoiFacts QoiDecoder::facts() const {
    QoiFacts f;
    f.opaque = alphaAll_ == 0xffu;
    f.flat = differs_ == 0;
    f.first = first_;
    return f;
}

bool DecodeQoi(const uint8_t* data, size_t size, const QoiInfo& info, uint32_t* out, int pitch, QoiFacts& facts,
               std::string& error) {
    QoiDecoder decoder(data, size, info);
    const bool ok = decoder.DecodeRows(out, pitch, info.height, error);
    facts = decoder.facts();
    return ok;
}

}  // namespace sky::sdl

// A large picture held in tiles: the sky (1396 x 2743 at 1x: 15.3 MB as one texture, though a
// frame shows 0.9 Mpx of it), the city and building layers. The picture is cut into tiles of
// kTileWidth x kTileHeight; an opaque tile whose rows are each of one colour (the open sky's
// gradient) is held as a column one pixel wide and drawn stretched across its tile, which gives the very same
// pixels, and neighbouring such tiles of one band with the same column are one piece; a tile
// that is see-through throughout (the air above a skyline) is not held at all. The other tiles
// (clouds, the sun, buildings) are held as they are, each drawn without blending where it has no
// see-through pixel: a layer's opaque middle is copied, only its edges are blended. The sky
// keeps about a sixth of its pixels.
//
// Made from the baked file a band of rows at a time, so no whole copy of the picture is ever
// made. Drawn only at its own size (SDL's software renderer, which holds pictures at the size
// they are shown): every piece is a whole-pixel copy or a stretch of a column across whole pixels.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <SDL.h>

#include "platform/sdl/qoi_decode.h"

namespace sky::sdl {

class TiledPicture {
public:
    static constexpr int kTileWidth = 128;
    static constexpr int kTileHeight = 64;

    struct Piece {
        SDL_Texture* texture = nullptr;
        SDL_Rect area{};      // where it lies in the picture
        bool column = false;  // one pixel wide, stretched across `area`
    };

    // Reads the QOI data into tiles; nullptr with `error` set when the data is broken or a texture
    // cannot be made.
    static std::unique_ptr<TiledPicture> Make(SDL_Renderer* renderer, const uint8_t* data, size_t size,
                                              const QoiInfo& info, std::string& error);
    ~TiledPicture();
    TiledPicture(const TiledPicture&) = delete;
    TiledPicture& operator=(const TiledPicture&) = delete;

    int width() const { return width_; }
    int height() const { return height_; }
    bool opaque() const { return opaque_; }
    size_t bytes() const { return bytes_; }  // pixel memory of its textures
    const std::vector<Piece>& pieces() const { return pieces_; }

    // Copies the part `src` of the picture so that its top-left pixel lands on (x, y) of the
    // output, at its own size, tinted by `mod` (alpha included).
    void Draw(SDL_Renderer* renderer, const SDL_Rect& src, int x, int y, SDL_Color mod) const;

private:
    TiledPicture() = default;
    bool AddBand(SDL_Renderer* renderer, const uint32_t* rows, int y0, int h, std::string& error);
    SDL_Texture* MakeTexture(SDL_Renderer* renderer, const uint32_t* pixels, int w, int h, int pitch, bool opaque);

    int width_ = 0, height_ = 0;
    bool opaque_ = true;
    size_t bytes_ = 0;
    std::vector<Piece> pieces_;  // band by band, top down; left to right in a band
};

}  // namespace sky::sdl

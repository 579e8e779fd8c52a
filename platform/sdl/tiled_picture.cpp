#include "platform/sdl/tiled_picture.h"

#include <algorithm>

namespace sky::sdl {

namespace {
// Whether each of the `h` rows of `w` pixels (rows `stride` pixels apart) is of one colour.
bool RowsUniform(const uint32_t* p, int w, int h, int stride) {
    for (int y = 0; y < h; ++y) {
        const uint32_t* row = p + static_cast<ptrdiff_t>(y) * stride;
        for (int x = 1; x < w; ++x)
            if (row[x] != row[0]) return false;
    }
    return true;
}

// Whether two tiles' columns are the same (their first pixels of each row).
bool SameColumn(const uint32_t* a, const uint32_t* b, int h, int stride) {
    for (int y = 0; y < h; ++y)
        if (a[static_cast<ptrdiff_t>(y) * stride] != b[static_cast<ptrdiff_t>(y) * stride]) return false;
    return true;
}

// Whether a column is see-through all the way down.
bool Clear(const uint32_t* p, int h, int stride) {
    for (int y = 0; y < h; ++y)
        if (p[static_cast<ptrdiff_t>(y) * stride] >> 24 != 0) return false;
    return true;
}

bool Opaque(const uint32_t* p, int w, int h, int stride) {
    uint32_t all = 0xffu;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) all &= p[static_cast<ptrdiff_t>(y) * stride + x] >> 24;
    return all == 0xffu;
}
}  // namespace

std::unique_ptr<TiledPicture> TiledPicture::Make(SDL_Renderer* renderer, const uint8_t* data, size_t size,
                                                 const QoiInfo& info, std::string& error) {
    std::unique_ptr<TiledPicture> t(new TiledPicture);
    t->width_ = info.width;
    t->height_ = info.height;
    QoiDecoder decoder(data, size, info);
    std::vector<uint32_t> band(static_cast<size_t>(info.width) * kTileHeight);
    for (int y0 = 0; y0 < info.height; y0 += kTileHeight) {
        const int h = std::min(kTileHeight, info.height - y0);
        if (!decoder.DecodeRows(band.data(), info.width * 4, h, error)) return nullptr;
        if (!t->AddBand(renderer, band.data(), y0, h, error)) return nullptr;
    }
    t->opaque_ = decoder.facts().opaque;
    return t;
}

TiledPicture::~TiledPicture() {
    for (Piece& p : pieces_) SDL_DestroyTexture(p.texture);
}

SDL_Texture* TiledPicture::MakeTexture(SDL_Renderer* renderer, const uint32_t* pixels, int w, int h, int pitch,
                                       bool opaque) {
    SDL_Texture* tex = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, w, h);
    if (!tex) return nullptr;
    SDL_UpdateTexture(tex, nullptr, pixels, pitch);
    SDL_SetTextureBlendMode(tex, opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    // A column is stretched, never blended between pixels; a tile is copied at its own size.
    SDL_SetTextureScaleMode(tex, SDL_ScaleModeNearest);
    bytes_ += static_cast<size_t>(w) * h * 4;
    return tex;
}

bool TiledPicture::AddBand(SDL_Renderer* renderer, const uint32_t* rows, int y0, int h, std::string& error) {
    const int stride = width_;
    for (int x0 = 0; x0 < width_; x0 += kTileWidth) {
        const int w = std::min(kTileWidth, width_ - x0);
        const uint32_t* at = rows + x0;
        // Only an opaque column is stretched: SDL blends a stretched copy with other arithmetic
        // than a plain one, a level or two apart on see-through pixels.
        const bool uniform = RowsUniform(at, w, h, stride);
        if (uniform && Clear(at, h, stride)) continue;  // nothing to draw there
        const bool column = uniform && Opaque(at, 1, h, stride);
        Piece* last = pieces_.empty() ? nullptr : &pieces_.back();
        if (column && last && last->column && last->area.y == y0 && last->area.x + last->area.w == x0 &&
            SameColumn(rows + last->area.x, at, h, stride)) {
            last->area.w += w;  // the same gradient goes on
            continue;
        }
        Piece p;
        p.area = {x0, y0, w, h};
        p.column = column;
        p.texture = MakeTexture(renderer, at, column ? 1 : w, h, stride * 4, Opaque(at, column ? 1 : w, h, stride));
        if (!p.texture) {
            error = SDL_GetError();
            return false;
        }
        pieces_.push_back(p);
    }
    return true;
}

void TiledPicture::Draw(SDL_Renderer* renderer, const SDL_Rect& src, int x, int y, SDL_Color mod) const {
    // A column is stretched sideways as it is drawn, and a stretched copy that crosses the
    // output's edge costs SDL a scratch surface the size of the whole copy: columns are cut to
    // the output first (their rows map one to one, so the pixels are the same).
    SDL_Rect output;
    SDL_RenderGetViewport(renderer, &output);
    output.x = output.y = 0;
    for (const Piece& p : pieces_) {
        SDL_Rect part;
        if (!SDL_IntersectRect(&p.area, &src, &part)) continue;
        SDL_Rect from{part.x - p.area.x, part.y - p.area.y, part.w, part.h};
        SDL_Rect to{x + part.x - src.x, y + part.y - src.y, part.w, part.h};
        if (p.column) {
            SDL_Rect seen;
            if (!SDL_IntersectRect(&to, &output, &seen)) continue;
            from = {0, from.y + seen.y - to.y, 1, seen.h};
            to = seen;
        }
        SDL_SetTextureColorMod(p.texture, mod.r, mod.g, mod.b);
        SDL_SetTextureAlphaMod(p.texture, mod.a);
        SDL_BlendMode blend = SDL_BLENDMODE_NONE;
        SDL_GetTextureBlendMode(p.texture, &blend);
        const bool lend = mod.a != 255 && blend == SDL_BLENDMODE_NONE;
        if (lend) SDL_SetTextureBlendMode(p.texture, SDL_BLENDMODE_BLEND);
        SDL_RenderCopy(renderer, p.texture, &from, &to);
        if (lend) SDL_SetTextureBlendMode(p.texture, SDL_BLENDMODE_NONE);
    }
}

}  // namespace sky::sdl

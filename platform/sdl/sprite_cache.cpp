#include "platform/sdl/sprite_cache.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include <SDL.h>
#include <cairo.h>
#include <librsvg/rsvg.h>

#include "platform/core/engine.h"

namespace sky::sdl {

namespace {
// Largest texture side we ask for: well inside what every renderer accepts.
constexpr int kMaxSide = 4096;
// Raster steps relative to the natural size at the pixel scale.
constexpr float kLevels[] = {0.25f, 0.5f, 1.f, 2.f, 4.f};

std::string Key(const std::string& name, float level) { return name + "@" + std::to_string(level); }
}  // namespace

void Unpremultiply(unsigned char* pixels, int width, int height, int pitch) {
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(pixels + static_cast<size_t>(y) * pitch);
        for (int x = 0; x < width; ++x) {
            uint32_t p = row[x];
            uint32_t a = p >> 24;
            if (a == 0 || a == 255) continue;
            uint32_t r = (p >> 16) & 0xff, g = (p >> 8) & 0xff, b = p & 0xff;
            r = std::min<uint32_t>(255, (r * 255 + a / 2) / a);
            g = std::min<uint32_t>(255, (g * 255 + a / 2) / a);
            b = std::min<uint32_t>(255, (b * 255 + a / 2) / a);
            row[x] = (a << 24) | (r << 16) | (g << 8) | b;
        }
    }
}

SpriteCache::SpriteCache(SDL_Renderer* renderer, Engine& engine) : renderer_(renderer), engine_(engine) {
    log_ = [this](const std::string& line) { engine_.LogOnce(line); };
}

SpriteCache::~SpriteCache() {
    DropImages();
    if (placeholder_.texture) SDL_DestroyTexture(placeholder_.texture);
    for (auto& [name, src] : sources_)
        if (src.handle) g_object_unref(src.handle);
}

void SpriteCache::DropImages() {
    ++generation_;
    for (auto& [key, img] : images_)
        if (img.texture && !img.placeholder) SDL_DestroyTexture(img.texture);
    images_.clear();
}

void SpriteCache::setPixelScale(float scale) {
    if (!(scale > 0) || std::abs(scale - scale_) < 1e-4f) return;
    scale_ = scale;
    DropImages();
}

SpriteCache::Source& SpriteCache::Load(const std::string& name) {
    auto it = sources_.find(name);
    if (it != sources_.end()) return it->second;
    Source& src = sources_[name];
    auto file = engine_.FindAsset("sprites", name, ".svg");
    if (file.empty()) {
        src.failed = true;
        log_("sprite '" + name + "': assets/sprites/" + name + ".svg not found; drawing a placeholder");
        return src;
    }
    GError* error = nullptr;
    RsvgHandle* h = rsvg_handle_new_from_file(file.c_str(), &error);
    if (!h) {
        src.failed = true;
        log_(file.string() + ": cannot be read as SVG (" + (error ? error->message : "unknown error") +
             "); drawing a placeholder");
        if (error) g_error_free(error);
        return src;
    }
    double w = 0, h2 = 0;
    if (!rsvg_handle_get_intrinsic_size_in_pixels(h, &w, &h2) || w <= 0 || h2 <= 0) {
        gboolean hasViewBox = FALSE;
        RsvgRectangle viewBox{};
        rsvg_handle_get_intrinsic_dimensions(h, nullptr, nullptr, nullptr, nullptr, &hasViewBox, &viewBox);
        if (hasViewBox) {
            w = viewBox.width;
            h2 = viewBox.height;
        }
    }
    if (!(w > 0) || !(h2 > 0)) {
        src.failed = true;
        log_(file.string() + ": the SVG has no size (width/height or viewBox); drawing a placeholder");
        g_object_unref(h);
        return src;
    }
    src.handle = h;
    src.width = w;
    src.height = h2;
    return src;
}

bool SpriteCache::NaturalSize(const std::string& name, float& width, float& height) {
    Source& src = Load(name);
    if (src.failed) return false;
    width = static_cast<float>(src.width);
    height = static_cast<float>(src.height);
    return true;
}

const SpriteImage& SpriteCache::Placeholder() {
    if (placeholder_.texture) return placeholder_;
    // An 8 x 8 magenta and black checker, scaled nearest so its squares stay sharp.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 8, 8, 32, SDL_PIXELFORMAT_ARGB8888);
    if (s) {
        for (int y = 0; y < 8; ++y) {
            auto* row = reinterpret_cast<uint32_t*>(static_cast<unsigned char*>(s->pixels) + y * s->pitch);
            for (int x = 0; x < 8; ++x) row[x] = ((x / 2 + y / 2) % 2) ? 0xff000000u : 0xffff00ffu;
        }
        placeholder_.texture = SDL_CreateTextureFromSurface(renderer_, s);
        SDL_FreeSurface(s);
    }
    if (placeholder_.texture) {
        SDL_SetTextureBlendMode(placeholder_.texture, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(placeholder_.texture, SDL_ScaleModeNearest);
    }
    placeholder_.width = placeholder_.height = 8;
    placeholder_.placeholder = true;
    return placeholder_;
}

SpriteImage SpriteCache::Rasterise(const std::string& name, Source& src, float level) {
    SpriteImage img;
    double sx = scale_ * level;
    int w = std::clamp(static_cast<int>(std::lround(src.width * sx)), 1, kMaxSide);
    int h = std::clamp(static_cast<int>(std::lround(src.height * sx)), 1, kMaxSide);
    cairo_surface_t* cs = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    if (cairo_surface_status(cs) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(cs);
        return img;
    }
    cairo_t* cr = cairo_create(cs);
    RsvgRectangle viewport{0, 0, static_cast<double>(w), static_cast<double>(h)};
    GError* error = nullptr;
    bool ok = rsvg_handle_render_document(src.handle, cr, &viewport, &error);
    cairo_destroy(cr);
    if (!ok) {
        log_("sprite '" + name + "': cannot be drawn (" + (error ? error->message : "unknown error") +
             "); drawing a placeholder");
        if (error) g_error_free(error);
        cairo_surface_destroy(cs);
        src.failed = true;
        return img;
    }
    cairo_surface_flush(cs);
    unsigned char* data = cairo_image_surface_get_data(cs);
    int pitch = cairo_image_surface_get_stride(cs);
    Unpremultiply(data, w, h, pitch);
    // A picture with no see-through pixel is copied without blending, which is cheaper.
    bool opaque = true;
    for (int y = 0; y < h && opaque; ++y) {
        auto* row = reinterpret_cast<const uint32_t*>(data + static_cast<size_t>(y) * pitch);
        for (int x = 0; x < w; ++x)
            if ((row[x] >> 24) != 0xff) {
                opaque = false;
                break;
            }
    }
    // cairo's ARGB32 is a native-endian 32-bit word, which is SDL's ARGB8888.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(data, w, h, 32, pitch, SDL_PIXELFORMAT_ARGB8888);
    if (s) {
        img.texture = SDL_CreateTextureFromSurface(renderer_, s);
        SDL_FreeSurface(s);
    }
    cairo_surface_destroy(cs);
    if (!img.texture) return img;
    SDL_SetTextureBlendMode(img.texture, opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(img.texture, SDL_ScaleModeLinear);
    img.opaque = opaque;
    img.width = w;
    img.height = h;
    ++rasterised_;
    return img;
}

const SpriteImage& SpriteCache::Get(const std::string& name, float drawWidth, float drawHeight) {
    Source& src = Load(name);
    if (src.failed) return Placeholder();
    // Which raster step: the smallest that is not blown up by more than a quarter.
    float need = 1;
    if (drawWidth > 0 || drawHeight > 0)
        need = std::max(drawWidth / static_cast<float>(src.width * scale_),
                        drawHeight / static_cast<float>(src.height * scale_));
    float level = kLevels[std::size(kLevels) - 1];
    for (float l : kLevels)
        if (l * 1.25f >= need) {
            level = l;
            break;
        }
    std::string key = Key(name, level);
    auto it = images_.find(key);
    if (it != images_.end()) return it->second;
    SpriteImage img = Rasterise(name, src, level);
    if (!img.texture) return Placeholder();
    return images_.emplace(key, img).first->second;
}

}  // namespace sky::sdl

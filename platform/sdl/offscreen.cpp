#include "platform/sdl/offscreen.h"

#include <filesystem>
#include <vector>

#include <SDL.h>

#include "platform/core/engine.h"
#include "platform/render.h"
#include "platform/sdl/scene_renderer.h"

namespace sky {

namespace sdl {

OffscreenRenderer::OffscreenRenderer(Engine& engine, int width, int height)
    : engine_(engine), width_(width), height_(height) {
    // Sharp when scaled, as in the window.
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!surface_) {
        error_ = std::string("cannot make a picture of ") + std::to_string(width) + " x " + std::to_string(height) +
                 " (" + SDL_GetError() + ")";
        return;
    }
    renderer_ = SDL_CreateSoftwareRenderer(surface_);
    if (!renderer_) {
        error_ = std::string("no software renderer (") + SDL_GetError() + ")";
        return;
    }
    scene_ = std::make_unique<SceneRenderer>(renderer_, engine_);
}

OffscreenRenderer::~OffscreenRenderer() {
    scene_.reset();
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (surface_) SDL_FreeSurface(surface_);
}

void OffscreenRenderer::Render() {
    if (!renderer_) return;
    // As the window draws: straight into the output, in the letterbox, at its scale.
    Letterbox box = FitCanvas(width_, height_);
    scene_->setPixelScale(box.scale);
    SDL_Rect vp{static_cast<int>(box.x), static_cast<int>(box.y), static_cast<int>(box.w), static_cast<int>(box.h)};
    SDL_RenderSetViewport(renderer_, &vp);
    scene_->Draw();
    SDL_RenderSetViewport(renderer_, nullptr);
    FillBars(renderer_, box);
    SDL_RenderFlush(renderer_);
}

uint32_t OffscreenRenderer::Pixel(int x, int y) const {
    if (!surface_ || x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
    auto* row = reinterpret_cast<const uint32_t*>(static_cast<const unsigned char*>(surface_->pixels) + y * surface_->pitch);
    return row[x];
}

bool OffscreenRenderer::SavePng(const std::string& file, std::string& error) {
    if (!renderer_) {
        error = error_;
        return false;
    }
    return sdl::SavePng(renderer_, width_, height_, file, error);
}

}  // namespace sdl

bool RenderShot(Engine& engine, const std::string& pngFile, std::string& error) {
    // One renderer for the run, so pictures are decoded once however many shots are taken.
    // A new engine (even at the old address) may look in other asset folders: start afresh.
    static std::unique_ptr<sdl::OffscreenRenderer> shots;
    static std::vector<std::filesystem::path> roots;
    if (!shots || &shots->engine() != &engine || roots != engine.config().assetRoots) {
        shots.reset();
        shots = std::make_unique<sdl::OffscreenRenderer>(engine);
        roots = engine.config().assetRoots;
    }
    if (!shots->ok()) {
        error = shots->error();
        return false;
    }
    shots->Render();
    return shots->SavePng(pngFile, error);
}

}  // namespace sky

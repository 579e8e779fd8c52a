// Rendering with no window: SDL's software renderer drawing into a plain SDL_Surface, so
// pictures can be made on a machine with no display (the headless runner's `shot`, tests,
// benchmarks). No video subsystem is started.
#pragma once
#include <cstdint>
#include <memory>
#include <string>

struct SDL_Surface;
struct SDL_Renderer;

namespace sky {

class Engine;

// Renders the engine's current frame at 700 x 1280 and writes it to `pngFile`. On failure
// returns false with `error` saying why.
bool RenderShot(Engine& engine, const std::string& pngFile, std::string& error);

namespace sdl {

class SceneRenderer;

class OffscreenRenderer {
public:
    // An output of `width` x `height` pixels; the canvas is letterboxed into it as in a window.
    explicit OffscreenRenderer(Engine& engine, int width = 700, int height = 1280);
    ~OffscreenRenderer();
    OffscreenRenderer(const OffscreenRenderer&) = delete;
    OffscreenRenderer& operator=(const OffscreenRenderer&) = delete;

    bool ok() const { return renderer_ != nullptr; }
    const std::string& error() const { return error_; }
    // Draws the frame as it stands.
    void Render();
    // 0xAARRGGBB of an output pixel after Render.
    uint32_t Pixel(int x, int y) const;
    bool SavePng(const std::string& file, std::string& error);

    int width() const { return width_; }
    int height() const { return height_; }
    SceneRenderer& scene() { return *scene_; }
    SDL_Renderer* renderer() const { return renderer_; }
    Engine& engine() const { return engine_; }

private:
    Engine& engine_;
    int width_, height_;
    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    std::unique_ptr<SceneRenderer> scene_;
    std::string error_;
};

}  // namespace sdl
}  // namespace sky

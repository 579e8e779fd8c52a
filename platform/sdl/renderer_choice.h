// Which SDL renderer fits the machine. A GPU renderer where there is a hardware GL; SDL's own
// software renderer, with framebuffer acceleration off, where GL would rasterise on the CPU
// (llvmpipe, softpipe, swrast) or is missing. Making a GL renderer just to look at its renderer
// string would load Mesa (about 96 MB, 110-140 ms and 15 threads under Xvfb), and SDL's
// framebuffer acceleration behind the software renderer would load it again, so the choice is
// made from facts that cost next to nothing: the environment, the X server's extensions (one
// round trip on the connection SDL already has) and the kernel's GPU devices (a few sysfs
// links). `SKYHEN_RENDERER=software|gpu` overrides it.
#pragma once
#include <optional>
#include <string>
#include <vector>

struct SDL_Window;

namespace sky::sdl {

struct MachineFacts {
    std::string skyhenRenderer;  // SKYHEN_RENDERER
    std::string renderDriver;    // SDL_RENDER_DRIVER (a choice made for SDL from outside)
    std::string videoDriver;     // the SDL video driver in use: x11, wayland, dummy, ...
    std::string libglAlwaysSoftware;  // LIBGL_ALWAYS_SOFTWARE
    std::string galliumDriver;        // GALLIUM_DRIVER
    // On X11: whether the server offers direct rendering (DRI3, DRI2 or NVIDIA's GLX); unset
    // elsewhere or when it could not be asked.
    std::optional<bool> xDirectRendering;
    // The kernel drivers behind /dev/dri/renderD* (i915, amdgpu, nouveau, virtio_gpu, vgem,
    // ...); unset when the system does not say.
    std::optional<std::vector<std::string>> renderNodeDrivers;
};

struct RendererChoice {
    bool gpu = false;
    std::string reason;   // for the debug overlay: why this renderer
    std::string warning;  // one line for stderr (a SKYHEN_RENDERER value not understood), or empty
    bool forced = false;  // the player or the environment asked for it: no second guessing
};

// The decision itself, from the facts alone.
RendererChoice DecideRenderer(const MachineFacts& facts);

// Reads the facts for a window SDL has made (no renderer yet). Each probe costs microseconds.
MachineFacts ReadMachineFacts(SDL_Window* window);

// Whether the GL renderer string names a rasteriser that runs on the CPU.
bool SoftwareGlName(const std::string& glRenderer);

}  // namespace sky::sdl

/*
 * Gathers what the environment, SDL, the X server and sysfs say about the machine, and turns it
 * into a choice between GPU and software rendering. ReadMachineFacts does the probing and
 * DecideRenderer works from the resulting struct alone, so a decision can be repeated with made-up
 * facts. The tests run in order of authority: explicit requests first, then signs that GL would be
 * software, then the kernel's devices. The first test that matches settles the choice, and
 * hardware GL is what remains when none does.
 */
#include "platform/sdl/renderer_choice.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include <SDL.h>

#include "platform/sdl/x11_probe.h"

namespace sky::sdl {

namespace {

std::string Env(const char* name) {
    const char* v = std::getenv(name);
    return v ? v : "";
}

std::string Lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

// An unset variable arrives here as an empty string and counts as off, while an unfamiliar word
// such as "2" or "maybe" counts as on.
bool Truthy(const std::string& v) {
    std::string l = Lower(v);
    return !l.empty() && l != "0" && l != "false" && l != "no" && l != "off";
}

// Kernel drivers of a render node that do no rendering of their own: Mesa rasterises on the CPU.
bool SoftwareNode(const std::string& driver) { return driver == "vgem" || driver == "vkms"; }


// Two kinds of nothing are kept apart: nullopt means the question could not be asked, an empty
// list means there is no render node. DecideRenderer lets the first pass and may refuse the GPU on
// the second.
std::optional<std::vector<std::string>> RenderNodeDrivers() {
    namespace fs = std::filesystem;
    std::error_code ec;
    if (!fs::is_directory("/sys/class", ec)) return std::nullopt;  // no sysfs: the system does not say
    std::vector<std::string> drivers;
    const fs::path drm = "/sys/class/drm";
    if (!fs::is_directory(drm, ec)) return drivers;  // no GPU device at all
    for (fs::directory_iterator it(drm, ec), end; !ec && it != end; it.increment(ec)) {
        std::string name = it->path().filename().string();
        if (name.rfind("renderD", 0) != 0) continue;
        fs::path target = fs::read_symlink(it->path() / "device" / "driver", ec);
        // A node whose driver link cannot be read is still listed. "?" is not a software driver,
        // so such a node counts as hardware.
        drivers.push_back(ec ? std::string("?") : target.filename().string());
        // The loop condition tests the same error code, so one unreadable link would otherwise end
        // the scan.
        ec.clear();
    }
    return drivers;
}

}  // namespace

bool SoftwareGlName(const std::string& glRenderer) {
    std::string n = Lower(glRenderer);
    for (const char* s : {"llvmpipe", "softpipe", "swrast", "software rasterizer", "swr"})
        if (n.find(s) != std::string::npos) return true;
    return false;
}

RendererChoice DecideRenderer(const MachineFacts& f) {
    RendererChoice c;
    std::string asked = Lower(f.skyhenRenderer);
    if (asked == "software" || asked == "gpu") {
        c.gpu = asked == "gpu";
        c.forced = true;
        c.reason = "SKYHEN_RENDERER=" + asked;
        return c;
    }
    // A misspelt value does not stop the choice: the warning is kept in c and the later tests fill
    // in the rest.
    if (!f.skyhenRenderer.empty())
        c.warning = "SKYHEN_RENDERER: expected software or gpu, got '" + f.skyhenRenderer +
                    "'; choosing the renderer by the machine";
    if (!f.renderDriver.empty()) {
        // SDL's own variable: whoever set it knows which renderer they want.
        c.gpu = Lower(f.renderDriver) != "software";
        c.forced = true;
        c.reason = "SDL_RENDER_DRIVER=" + f.renderDriver;
        return c;
    }
    std::string video = Lower(f.videoDriver);
    if (video == "dummy" || video == "offscreen" || video == "evdev") {
        c.reason = "no display to accelerate (video driver " + f.videoDriver + ")";
        return c;
    }
    if (Truthy(f.libglAlwaysSoftware)) {
        c.reason = "GL is software (LIBGL_ALWAYS_SOFTWARE=" + f.libglAlwaysSoftware + ")";
        return c;
    }
    if (std::string g = Lower(f.galliumDriver); g == "llvmpipe" || g == "softpipe" || g == "swr") {
        c.reason = "GL is software (GALLIUM_DRIVER=" + f.galliumDriver + ")";
        return c;
    }
    // An unset optional passes this test: not knowing is no reason to refuse the GPU.
    if (f.xDirectRendering && !*f.xDirectRendering) {
        c.reason = "no direct rendering on the X server";
        return c;
    }
    if (f.renderNodeDrivers) {
        const auto& nodes = *f.renderNodeDrivers;
        // An X server known to offer direct rendering outweighs an empty node list, so that
        // machine goes on to hardware GL.
        if (nodes.empty() && !(f.xDirectRendering && *f.xDirectRendering)) {
            c.reason = "no GPU device (/dev/dri has no render node)";
            return c;
        }
        // One node with another driver is enough to pass: {"vgem"} is refused, {"vgem", "i915"} is
        // not.
        if (!nodes.empty() && std::all_of(nodes.begin(), nodes.end(), SoftwareNode)) {
            c.reason = "the only render device is " + nodes.front() + ", which renders on the CPU";
            return c;
        }
    }
    c.gpu = true;
    c.reason = "hardware GL";
    if (f.renderNodeDrivers && !f.renderNodeDrivers->empty()) c.reason += " (" + f.renderNodeDrivers->front() + ")";
    return c;
}

MachineFacts ReadMachineFacts(SDL_Window* window) {
    MachineFacts f;
    f.skyhenRenderer = Env("SKYHEN_RENDERER");
    f.renderDriver = Env("SDL_RENDER_DRIVER");
    if (const char* v = SDL_GetCurrentVideoDriver()) f.videoDriver = v;
    f.libglAlwaysSoftware = Env("LIBGL_ALWAYS_SOFTWARE");
    f.galliumDriver = Env("GALLIUM_DRIVER");
    // The X question is put to the server under the x11 driver alone; elsewhere the optional stays
    // unset and DecideRenderer skips it.
    if (f.videoDriver == "x11") f.xDirectRendering = XDirectRendering(window);
    f.renderNodeDrivers = RenderNodeDrivers();
    return f;
}

}  // namespace sky::sdl

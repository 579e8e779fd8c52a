// Two questions for the X server, asked on SDL's own connection through the libX11 that SDL
// has already loaded (nothing new is linked or loaded for them; each is one round trip).
// Elsewhere than on X11 neither has an answer.
#pragma once
#include <optional>

struct SDL_Window;
struct SDL_Rect;

namespace sky::sdl {

// Whether the server offers direct rendering (DRI3, DRI2 or NVIDIA's GLX): without it, GL
// would be rasterised on the CPU (Xvfb, a remote display).
std::optional<bool> XDirectRendering(SDL_Window* window);

// Whether a window manager runs (it sets _NET_SUPPORTING_WM_CHECK on the root window and on
// a window of its own). Without one, nobody acts on a request for full screen.
std::optional<bool> XWindowManagerRuns(SDL_Window* window);

// Where the server has the window, on the root window, whatever SDL takes it to be.
bool XWindowGeometry(SDL_Window* window, SDL_Rect& out);

}  // namespace sky::sdl

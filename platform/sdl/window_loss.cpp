#include "platform/sdl/window_loss.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <dlfcn.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <utility>

namespace sky::sdl {

namespace {

#if defined(SDL_VIDEO_DRIVER_X11)
using ErrorHandler = int (*)(Display*, XErrorEvent*);

ErrorHandler previous = nullptr;
::Window watched = 0;
Display* display = nullptr;
int (*sync)(Display*, Bool) = nullptr;
std::atomic<bool> lost{false};

std::function<void()> saveOnLoss;

// The connection to the X server is gone (the server was killed or crashed, an ssh tunnel
// dropped). Xlib ends the program as soon as this returns, and nothing can be drawn again: the
// session is saved here, as a quit saves it, and the game ends with one line.
int OnXIOError(Display*) {
    static bool once = false;
    if (once) std::_Exit(1);  // lost again while saving: nothing more can be done
    once = true;
    if (saveOnLoss) saveOnLoss();
    std::cout.flush();
    std::cerr << "skyhen: lost the connection to the display; the game saved and ended\n";
    std::cerr.flush();
    std::fflush(nullptr);
    std::_Exit(1);
}

int OnXError(Display* display, XErrorEvent* e) {
    // Once the window is gone, whatever SDL still asks of it fails too: all of it is expected.
    if (lost.load()) return 0;
    if (watched != 0 && e->resourceid == watched && (e->error_code == BadWindow || e->error_code == BadDrawable)) {
        lost.store(true);
        return 0;
    }
    return previous ? previous(display, e) : 0;
}
#endif

}  // namespace

void GuardAgainstWindowLoss(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return;
    // SDL loads Xlib itself when it uses X11; take the function from the library it loaded
    // rather than tie the game to Xlib where it runs on another driver.
    void* xlib = dlopen("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD);
    if (!xlib) return;
    using SetHandler = ErrorHandler (*)(ErrorHandler);
    using SetIOHandler = int (*(*)(int (*)(Display*)))(Display*);
    auto set = reinterpret_cast<SetHandler>(dlsym(xlib, "XSetErrorHandler"));
    auto setIO = reinterpret_cast<SetIOHandler>(dlsym(xlib, "XSetIOErrorHandler"));
    sync = reinterpret_cast<int (*)(Display*, Bool)>(dlsym(xlib, "XSync"));
    dlclose(xlib);  // still loaded: SDL holds it
    if (!set) return;
    watched = info.info.x11.window;
    display = info.info.x11.display;
    ErrorHandler before = set(OnXError);
    if (before != OnXError) previous = before;
    if (setIO) setIO(OnXIOError);
#else
    (void)window;
#endif
}

void SettleWindowLoss() {
#if defined(SDL_VIDEO_DRIVER_X11)
    // Once only: the display is closed soon after, and the window may be closed again later.
    if (lost.load() && display && sync) sync(display, False);
    display = nullptr;
#endif
}

void SaveOnDisplayLoss(std::function<void()> save) {
#if defined(SDL_VIDEO_DRIVER_X11)
    saveOnLoss = std::move(save);
#else
    (void)save;
#endif
}

bool WindowLost() {
#if defined(SDL_VIDEO_DRIVER_X11)
    return lost.load();
#else
    return false;
#endif
}

}  // namespace sky::sdl

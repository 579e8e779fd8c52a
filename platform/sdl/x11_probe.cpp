/*
 * Fetches libX11 functions by name at run time and calls them on the display connection SDL
 * already holds. Each query builds an X11 object for the window, looks up the entry points it
 * needs and gives up with nullopt or false before any call if one is absent. The library handle is
 * released when that object goes out of scope. On other builds the same three functions give no
 * answer.
 */
#include "platform/sdl/x11_probe.h"

#include <string>

#include <SDL.h>
#include <SDL_syswm.h>

#if defined(__linux__) && defined(SDL_VIDEO_DRIVER_X11)
#include <dlfcn.h>
#define SKYHEN_ASK_X_SERVER 1
#endif

namespace sky::sdl {

#ifdef SKYHEN_ASK_X_SERVER
namespace {

// libX11 as SDL loaded it, with the display and root window of `window`.
struct X11 {
    void* lib = nullptr;
    Display* display = nullptr;
    ::Window root = 0;
    explicit X11(SDL_Window* window) {
        SDL_SysWMinfo info;
        // SDL compares this version with its own before filling the struct, so it has to be set
        // before the call.
        SDL_VERSION(&info.version);
        if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11 || !info.info.x11.display)
            return;
        // RTLD_NOLOAD gives a handle only if the library is already in the process. It still adds
        // a reference, which the destructor's dlclose gives back.
        lib = dlopen("libX11.so.6", RTLD_NOW | RTLD_NOLOAD);
        display = info.info.x11.display;
        if (lib)
            if (auto rootOf = reinterpret_cast<::Window (*)(Display*)>(dlsym(lib, "XDefaultRootWindow"))) root = rootOf(display);
    }
    ~X11() {
        if (lib) dlclose(lib);
    }
    // A copy would close the same handle twice.
    X11(const X11&) = delete;
    X11& operator=(const X11&) = delete;
    template <class F>
    F get(const char* name) const {
        // The cast is unchecked, so F must match the C signature of the named function exactly.
        return lib ? reinterpret_cast<F>(dlsym(lib, name)) : nullptr;
    }
};

}  // namespace

std::optional<bool> XDirectRendering(SDL_Window* window) {
    X11 x(window);
    auto list = x.get<char** (*)(Display*, int*)>("XListExtensions");
    auto release = x.get<int (*)(char**)>("XFreeExtensionList");
    // Also covers a null or non-X11 window: lib is then null, every lookup gives null, and
    // x.display is never used.
    if (!list || !release) return std::nullopt;
    int n = 0;
    char** names = list(x.display, &n);
    if (!names) return std::nullopt;
    bool direct = false;
    for (int i = 0; i < n; ++i) {
        std::string name = names[i] ? names[i] : "";
        if (name == "DRI3" || name == "DRI2" || name == "NV-GLX") direct = true;
    }
    release(names);
    return direct;
}

std::optional<bool> XWindowManagerRuns(SDL_Window* window) {
    X11 x(window);
    auto intern = x.get<Atom (*)(Display*, const char*, Bool)>("XInternAtom");
    auto property = x.get<int (*)(Display*, ::Window, Atom, long, long, Bool, Atom, Atom*, int*, unsigned long*,
                                  unsigned long*, unsigned char**)>("XGetWindowProperty");
    auto release = x.get<int (*)(void*)>("XFree");
    auto errors = x.get<XErrorHandler (*)(XErrorHandler)>("XSetErrorHandler");
    auto sync = x.get<int (*)(Display*, Bool)>("XSync");
    if (!intern || !property || !release || !errors || !sync || !x.root) return std::nullopt;
    // True asks for the atom only if it already exists. With False the server would create it, and
    // None would no longer tell that nobody had.
    Atom check = intern(x.display, "_NET_SUPPORTING_WM_CHECK", True);
    if (check == None) return false;  // no window manager ever set it on this server
    // The window named on the root window, if it still exists, names itself too.
    auto named = [&](::Window w) -> ::Window {
        Atom type = None;
        int format = 0;
        unsigned long items = 0, left = 0;
        unsigned char* data = nullptr;
        ::Window found = 0;
        // Xlib hands back format 32 items as longs whatever their size, so the one item can be
        // read as a Window.
        if (property(x.display, w, check, 0, 1, False, XA_WINDOW, &type, &format, &items, &left, &data) == Success &&
            type == XA_WINDOW && format == 32 && items == 1 && data)
            found = *reinterpret_cast<::Window*>(data);
        // Data can come back even when the type or format is not the one wanted, so it is freed
        // outside the test.
        if (data) release(data);
        return found;
    };
    ::Window wm = named(x.root);
    if (!wm) return false;
    // A manager that has gone leaves the root's property behind, naming a window that is gone.
    XErrorHandler previous = errors([](Display*, XErrorEvent*) { return 0; });
    ::Window self = named(wm);
    // Errors arrive asynchronously, so pending ones are drained while the ignoring handler is
    // still set. Xlib's default handler would end the process.
    sync(x.display, False);
    errors(previous);
    return self == wm;
}

bool XWindowGeometry(SDL_Window* window, SDL_Rect& out) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return false;
    X11 x(window);
    auto attributes = x.get<int (*)(Display*, ::Window, XWindowAttributes*)>("XGetWindowAttributes");
    auto translate = x.get<Bool (*)(Display*, ::Window, ::Window, int, int, int*, int*, ::Window*)>("XTranslateCoordinates");
    if (!attributes || !translate || !x.root) return false;
    XWindowAttributes a{};
    ::Window child = 0;
    int rx = 0, ry = 0;
    // The attributes give a position relative to the parent, which may be a window manager's
    // frame, so the window's own (0, 0) is translated to the root instead. Placed at (4, 30) in a
    // borderless frame at (100, 50), it gives (104, 80).
    if (!attributes(x.display, info.info.x11.window, &a) ||
        !translate(x.display, info.info.x11.window, x.root, 0, 0, &rx, &ry, &child))
        return false;
    // Written only on success; on failure the caller's rectangle is left as it was.
    out = SDL_Rect{rx, ry, a.width, a.height};
    return true;
}

#else

bool XWindowGeometry(SDL_Window*, SDL_Rect&) { return false; }
std::optional<bool> XDirectRendering(SDL_Window*) { return std::nullopt; }
std::optional<bool> XWindowManagerRuns(SDL_Window*) { return std::nullopt; }

#endif

}  // namespace sky::sdl

#include "platform/sdl/input_router.h"

#include <cmath>
#include <cstdio>

#include <SDL.h>

#include "platform/core/engine.h"
#include "platform/core/world.h"
#include "platform/games_service.h"
#include "platform/headless/runner.h"
#include "platform/render.h"
#include "platform/sdl/ui_order.h"
#include "platform/ui.h"

namespace sky::sdl {

namespace {
constexpr int64_t kMousePointer = -1;
// Gamepad buttons as hold sources, apart from key codes.
int64_t PadSource(SDL_JoystickID pad, int button) {
    return (int64_t{1} << 40) | (static_cast<int64_t>(pad) << 8) | button;
}
}  // namespace

std::string PathOf(Engine& e, GameObject& obj) {
    std::string path = obj.name();
    GameObject* at = &obj;
    for (int depth = 0; depth < 32; ++depth) {
        if (e.world().FindPath(path).get() == &obj) return path;
        at = at->parent().get();
        if (!at) break;
        path = at->name() + "/" + path;
    }
    return path;
}

InputRouter::InputRouter(Engine& engine) : e_(engine) {
    // Pads plugged in before start arrive as device-added events too.
    SDL_GameControllerEventState(SDL_ENABLE);
}

InputRouter::~InputRouter() {
    for (auto& [id, pad] : pads_) SDL_GameControllerClose(pad);
}

Vec2 InputRouter::ToCanvas(float windowX, float windowY) const {
    float px = windowX * map_.pixelsPerPointX, py = windowY * map_.pixelsPerPointY;
    float cx = (px - map_.x) / map_.scale, cyDown = (py - map_.y) / map_.scale;
    return {cx, static_cast<float>(Render::kCanvasHeight) - cyDown};
}

Button* InputRouter::FindHotkey(Engine& e, std::initializer_list<const char*> hotkeys) {
    Button* found = nullptr;
    auto matches = [&](const Button& b) {
        for (const char* h : hotkeys)
            if (b.hotkey == h) return true;
        return false;
    };
    // The last one drawn is the one on top.
    for (Canvas* c : CanvasesInOrder(e.world()))
        WalkCanvas(*c, [&](GameObject& o) {
            if (auto* b = o.Get<Button>(); b && b->isLive() && b->interactable && matches(*b)) found = b;
        });
    if (found) return found;
    for (Component* c : e.world().componentsInOrder())
        if (auto* b = dynamic_cast<Button*>(c); b && b->isLive() && b->interactable && matches(*b)) return b;
    return nullptr;
}

// Presses, releases and keys are recorded by the engine as they reach it (Engine::ReportInput).
void InputRouter::Press(GameObject& button) { e_.PressButton(button); }

void InputRouter::Release(ObjectRef ref) {
    GameObject* button = ref.get();
    if (!button) return;
    auto* b = button->Get<Button>();
    if (!b || !b->held()) return;
    e_.ReleaseButton(*button);
}

void InputRouter::Key(sky::Key k, bool down) {
    if (down) {
        // Window-only keys are not the game's input and stay out of recordings: the game only
        // hears that someone is there.
        bool windowKey = k == sky::Key::M || k == sky::Key::F3 || k == sky::Key::F11 || k == sky::Key::F12;
        if (windowKey) e_.NoteInput();
        else e_.KeyDown(k);
    } else {
        e_.KeyUp(k);
    }
}

void InputRouter::SourceDown(Control c, int64_t source) {
    Held& h = held_[c];
    bool first = h.sources.empty();
    h.sources.insert(source);
    if (!first) return;
    Button* b = nullptr;
    switch (c) {
    case Jump: b = FindHotkey(e_, {"Jump", "FeverJump"}); break;
    case Fever: b = FindHotkey(e_, {"Fever"}); break;
    case PauseResume: b = FindHotkey(e_, {"Pause", "Resume"}); break;
    case Back: b = FindHotkey(e_, {"Back"}); break;
    case Options: b = FindHotkey(e_, {"Options"}); break;
    case kControls: break;
    }
    h.button = b ? b->object() : ObjectRef();
    if (b && !b->held()) Press(b->gameObject());
}

void InputRouter::SourceUp(Control c, int64_t source) {
    Held& h = held_[c];
    if (!h.sources.erase(source) || !h.sources.empty()) return;
    ObjectRef b = h.button;
    h.button.reset();
    // A finger may hold the same control: it lets go with its own release.
    for (auto& [pointer, ref] : pointers_)
        if (ref == b) return;
    Release(b);
}

ScrollArea* InputRouter::HitScrollArea(Engine& e, Vec2 point) {
    ScrollArea* hit = nullptr;
    WalkTopmostFirst(e.world(), [&](GameObject& g) {
        auto* img = g.Get<Image>();
        auto* area = g.Get<ScrollArea>();
        bool target = (img && img->isLive() && img->raycastTarget && img->color.a > 0) ||
                      (g.Get<Button>() && g.Get<Button>()->isLive()) || (area && area->isLive());
        if (!target || !g.Get<RectTransform>()->canvasRect().Contains(point)) return false;
        // The first thing under the point decides: an area, or a picture inside one.
        for (GameObject* at = &g; at && !at->Get<Canvas>(); at = at->parent().get())
            if (auto* a = at->Get<ScrollArea>(); a && a->isLive()) {
                hit = a;
                break;
            }
        return true;
    });
    return hit;
}

void InputRouter::ScrollBy(ObjectRef ref, float pixels) {
    GameObject* o = ref.get();
    auto* area = o ? o->Get<ScrollArea>() : nullptr;
    if (!area || !area->isLive() || pixels == 0) return;
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.6g", static_cast<double>(pixels));
    e_.ReportInput("call " + PathOf(e_, *o) + "/ScrollArea.Scroll " + buf);
    area->Scroll(pixels);
}

void InputRouter::LetGo(ObjectRef ref) {
    GameObject* o = ref.get();
    auto* area = o ? o->Get<ScrollArea>() : nullptr;
    if (!area || !area->isLive()) return;
    e_.ReportInput("call " + PathOf(e_, *o) + "/ScrollArea.Release");
    area->Release();
}

void InputRouter::PointerDown(int64_t pointer, Vec2 canvasPoint) {
    if (pointers_.count(pointer) || drags_.count(pointer)) return;
    Button* b = HitButton(e_.world(), canvasPoint);
    if (!b) {
        // Not a button: a finger on a list drags it.
        if (ScrollArea* area = HitScrollArea(e_, canvasPoint)) drags_[pointer] = Drag{area->object(), canvasPoint.y};
        return;
    }
    pointers_[pointer] = b->object();
    if (!b->held()) Press(b->gameObject());
}

void InputRouter::PointerMoved(int64_t pointer, Vec2 canvasPoint) {
    auto it = drags_.find(pointer);
    if (it == drags_.end()) return;
    // The content follows the finger: up the screen brings later rows in.
    float dy = canvasPoint.y - it->second.lastY;
    it->second.lastY = canvasPoint.y;
    ScrollBy(it->second.area, dy);
}

void InputRouter::Wheel(Vec2 canvasPoint, float notches) {
    ScrollArea* area = HitScrollArea(e_, canvasPoint);
    if (!area) {
        wheelRest_ = 0;
        return;
    }
    // Whole notches only, so a touchpad's small steps add up to a row instead of each settling
    // back. A notch away from the player scrolls towards the top of the list.
    wheelRest_ += notches;
    float whole = std::trunc(wheelRest_);
    if (whole == 0) return;
    wheelRest_ -= whole;
    ScrollBy(area->object(), -whole * area->wheelStep);
    LetGo(area->object());
}

void InputRouter::PointerUp(int64_t pointer) {
    if (auto d = drags_.find(pointer); d != drags_.end()) {
        ObjectRef area = d->second.area;
        drags_.erase(d);
        LetGo(area);
        return;
    }
    auto it = pointers_.find(pointer);
    if (it == pointers_.end()) return;
    ObjectRef b = it->second;
    pointers_.erase(it);
    for (auto& [other, ref] : pointers_)
        if (ref == b) return;  // another finger still holds it
    for (auto& h : held_)
        if (!h.sources.empty() && h.button == b) return;
    Release(b);
}

void InputRouter::ReleaseAll() {
    for (auto& h : held_) {
        h.sources.clear();
        ObjectRef b = h.button;
        h.button.reset();
        Release(b);
    }
    auto pointers = std::move(pointers_);
    pointers_.clear();
    for (auto& [pointer, ref] : pointers) Release(ref);
    auto drags = std::move(drags_);
    drags_.clear();
    for (auto& [pointer, d] : drags) LetGo(d.area);
    swallowed_.clear();
    for (int k = 0; k < static_cast<int>(sky::Key::Count); ++k) e_.KeyUp(static_cast<sky::Key>(k));
}

bool InputRouter::OverlayTakes() {
    if (e_.games().overlay().empty()) return false;
    e_.games().CloseOverlay();
    return true;
}

void InputRouter::FocusChanged() {
    bool paused = !focused_ || minimised_;
    if (paused == appPaused_) return;
    appPaused_ = paused;
    if (paused) ReleaseAll();
    e_.ApplicationPause(paused);
}

WindowAction InputRouter::Handle(const SDL_Event& ev) {
    if (!gameInput_) {
        if (ev.type == SDL_QUIT || (ev.type == SDL_WINDOWEVENT && ev.window.event == SDL_WINDOWEVENT_CLOSE))
            return WindowAction::Quit;
        if (ev.type != SDL_KEYDOWN || ev.key.repeat) return WindowAction::None;
        switch (ev.key.keysym.sym) {
        case SDLK_F3: return WindowAction::ToggleDebug;
        case SDLK_F11: return WindowAction::ToggleFullscreen;
        case SDLK_F12: return WindowAction::Screenshot;
        case SDLK_m: return WindowAction::ToggleMute;
        case SDLK_ESCAPE: return WindowAction::Quit;
        default: return WindowAction::None;
        }
    }
    // Any press tells the game someone is there, whether or not a control takes it.
    if ((ev.type == SDL_KEYDOWN && !ev.key.repeat) || ev.type == SDL_MOUSEBUTTONDOWN ||
        ev.type == SDL_FINGERDOWN || ev.type == SDL_CONTROLLERBUTTONDOWN)
        e_.NoteInput();
    switch (ev.type) {
    case SDL_QUIT: return WindowAction::Quit;
    case SDL_WINDOWEVENT:
        switch (ev.window.event) {
        case SDL_WINDOWEVENT_CLOSE: return WindowAction::Quit;
        case SDL_WINDOWEVENT_FOCUS_LOST: focused_ = false; FocusChanged(); break;
        case SDL_WINDOWEVENT_FOCUS_GAINED: focused_ = true; FocusChanged(); break;
        case SDL_WINDOWEVENT_MINIMIZED: minimised_ = true; FocusChanged(); break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED:
        case SDL_WINDOWEVENT_SHOWN: minimised_ = false; FocusChanged(); break;
        default: break;
        }
        return WindowAction::None;
    case SDL_APP_WILLENTERBACKGROUND: minimised_ = true; FocusChanged(); return WindowAction::None;
    case SDL_APP_DIDENTERFOREGROUND: minimised_ = false; FocusChanged(); return WindowAction::None;

    case SDL_KEYDOWN:
    case SDL_KEYUP: {
        bool down = ev.type == SDL_KEYDOWN;
        if (down && ev.key.repeat) return WindowAction::None;
        SDL_Keycode k = ev.key.keysym.sym;
        int64_t source = k;
        switch (k) {
        case SDLK_SPACE: Key(sky::Key::Space, down); break;
        case SDLK_UP: Key(sky::Key::Up, down); break;
        case SDLK_RETURN:
        case SDLK_KP_ENTER: Key(sky::Key::Enter, down); break;
        // Directions move through panels; they drive no on-screen control.
        case SDLK_DOWN: Key(sky::Key::Down, down); return WindowAction::None;
        case SDLK_LEFT: Key(sky::Key::Left, down); return WindowAction::None;
        case SDLK_RIGHT: Key(sky::Key::Right, down); return WindowAction::None;
        case SDLK_TAB:
            if (down) SourceDown(Options, source);
            else SourceUp(Options, source);
            return WindowAction::None;
        case SDLK_w: Key(sky::Key::W, down); break;
        case SDLK_ESCAPE:
        case SDLK_AC_BACK:
            if (down && OverlayTakes()) return WindowAction::None;
            Key(sky::Key::Back, down);
            if (down) SourceDown(Back, source);
            else SourceUp(Back, source);
            return WindowAction::None;
        case SDLK_f: Key(sky::Key::F, down); break;
        case SDLK_p: Key(sky::Key::P, down); break;
        case SDLK_o: Key(sky::Key::O, down); return WindowAction::None;
        case SDLK_m:
            Key(sky::Key::M, down);
            return down ? WindowAction::ToggleMute : WindowAction::None;
        case SDLK_F3: Key(sky::Key::F3, down); return down ? WindowAction::ToggleDebug : WindowAction::None;
        case SDLK_F11: Key(sky::Key::F11, down); return down ? WindowAction::ToggleFullscreen : WindowAction::None;
        case SDLK_F12: Key(sky::Key::F12, down); return down ? WindowAction::Screenshot : WindowAction::None;
        case SDLK_MINUS:
        case SDLK_KP_MINUS: return down ? WindowAction::MasterDown : WindowAction::None;
        case SDLK_EQUALS:
        case SDLK_PLUS:
        case SDLK_KP_PLUS: return down ? WindowAction::MasterUp : WindowAction::None;
        case SDLK_LEFTBRACKET: return down ? WindowAction::MusicDown : WindowAction::None;
        case SDLK_RIGHTBRACKET: return down ? WindowAction::MusicUp : WindowAction::None;
        case SDLK_SEMICOLON: return down ? WindowAction::EffectsDown : WindowAction::None;
        case SDLK_QUOTE: return down ? WindowAction::EffectsUp : WindowAction::None;
        default: return WindowAction::None;
        }
        Control c = (k == SDLK_f) ? Fever : (k == SDLK_p) ? PauseResume : Jump;
        if (down) SourceDown(c, source);
        else SourceUp(c, source);
        return WindowAction::None;
    }

    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        if (ev.button.which == SDL_TOUCH_MOUSEID || ev.button.button != SDL_BUTTON_LEFT) return WindowAction::None;
        if (ev.type == SDL_MOUSEBUTTONDOWN) {
            if (OverlayTakes()) {
                swallowed_.insert(kMousePointer);
                return WindowAction::None;
            }
            PointerDown(kMousePointer, ToCanvas(static_cast<float>(ev.button.x), static_cast<float>(ev.button.y)));
        } else if (!swallowed_.erase(kMousePointer)) {
            PointerUp(kMousePointer);
        }
        return WindowAction::None;

    case SDL_MOUSEMOTION:
        if (ev.motion.which == SDL_TOUCH_MOUSEID) return WindowAction::None;
        PointerMoved(kMousePointer, ToCanvas(static_cast<float>(ev.motion.x), static_cast<float>(ev.motion.y)));
        return WindowAction::None;

    case SDL_MOUSEWHEEL: {
        if (ev.wheel.which == SDL_TOUCH_MOUSEID) return WindowAction::None;
        int mx = 0, my = 0;
#if SDL_VERSION_ATLEAST(2, 26, 0)
        mx = ev.wheel.mouseX;
        my = ev.wheel.mouseY;
#else
        SDL_GetMouseState(&mx, &my);
#endif
        float notches = ev.wheel.preciseY;
        if (ev.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) notches = -notches;
        Wheel(ToCanvas(static_cast<float>(mx), static_cast<float>(my)), notches);
        return WindowAction::None;
    }

    case SDL_FINGERMOTION: {
        int64_t pointer = static_cast<int64_t>(ev.tfinger.fingerId & 0x7fffffffffffLL);
        float wx = ev.tfinger.x * map_.outputW / map_.pixelsPerPointX;
        float wy = ev.tfinger.y * map_.outputH / map_.pixelsPerPointY;
        PointerMoved(pointer, ToCanvas(wx, wy));
        return WindowAction::None;
    }

    case SDL_FINGERDOWN:
    case SDL_FINGERUP: {
        // Finger ids are unique while down; keep them apart from the mouse.
        int64_t pointer = static_cast<int64_t>(ev.tfinger.fingerId & 0x7fffffffffffLL);
        if (ev.type == SDL_FINGERDOWN) {
            if (OverlayTakes()) {
                swallowed_.insert(pointer);
                return WindowAction::None;
            }
            // Finger positions are fractions of the window; the map works in points.
            float wx = ev.tfinger.x * map_.outputW / map_.pixelsPerPointX;
            float wy = ev.tfinger.y * map_.outputH / map_.pixelsPerPointY;
            PointerDown(pointer, ToCanvas(wx, wy));
        } else if (!swallowed_.erase(pointer)) {
            PointerUp(pointer);
        }
        return WindowAction::None;
    }

    case SDL_CONTROLLERDEVICEADDED:
        if (SDL_IsGameController(ev.cdevice.which))
            if (SDL_GameController* pad = SDL_GameControllerOpen(ev.cdevice.which))
                pads_[SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad))] = pad;
        return WindowAction::None;
    case SDL_CONTROLLERDEVICEREMOVED: {
        auto it = pads_.find(ev.cdevice.which);
        if (it != pads_.end()) {
            SDL_GameControllerClose(it->second);
            pads_.erase(it);
        }
        // Whatever the pad held is let go.
        for (int c = 0; c < kControls; ++c) {
            std::set<int64_t> sources = held_[c].sources;
            for (int64_t s : sources)
                if ((s >> 40) == 1 && ((s >> 8) & 0xffffffff) == static_cast<int64_t>(ev.cdevice.which))
                    SourceUp(static_cast<Control>(c), s);
        }
        return WindowAction::None;
    }
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: {
        bool down = ev.type == SDL_CONTROLLERBUTTONDOWN;
        int64_t source = PadSource(ev.cbutton.which, ev.cbutton.button);
        Control c;
        switch (ev.cbutton.button) {
        case SDL_CONTROLLER_BUTTON_A: c = Jump; break;
        case SDL_CONTROLLER_BUTTON_Y: c = Fever; break;
        case SDL_CONTROLLER_BUTTON_START: c = PauseResume; break;
        case SDL_CONTROLLER_BUTTON_BACK: c = Options; break;
        case SDL_CONTROLLER_BUTTON_DPAD_UP: Key(sky::Key::Up, down); return WindowAction::None;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN: Key(sky::Key::Down, down); return WindowAction::None;
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT: Key(sky::Key::Left, down); return WindowAction::None;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: Key(sky::Key::Right, down); return WindowAction::None;
        case SDL_CONTROLLER_BUTTON_B:
            if (down && OverlayTakes()) return WindowAction::None;
            Key(sky::Key::Back, down);
            c = Back;
            break;
        default: return WindowAction::None;
        }
        if (down) SourceDown(c, source);
        else SourceUp(c, source);
        return WindowAction::None;
    }
    default: return WindowAction::None;
    }
}

}  // namespace sky::sdl

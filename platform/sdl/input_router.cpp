#include "platform/sdl/input_router.h"

#include <cmath>
#include <cstdio>
#include <optional>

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
// Shares the pointer tables with finger ids, which are masked to be non-negative, so the two
// cannot collide.
constexpr int64_t kMousePointer = -1;
// Gamepad buttons as hold sources, apart from key codes.
int64_t PadSource(SDL_JoystickID pad, int button) {
    // Bit 40 marks a pad, since key codes fit in 32 bits and cannot reach it. Pad 2 with button 3
    // gives 2^40 + 515; shifting right by 8 and masking to 32 bits gives the 2 back, which is how
    // a removed pad's sources are found.
    return (int64_t{1} << 40) | (static_cast<int64_t>(pad) << 8) | button;
}
}  // namespace

// Starts from the bare name and puts one parent in front at a time, asking the world after each
// step whether the path now leads to this very object. A unique "Play" stays "Play"; if another
// object answers to that name first, "Menu/Play" is tried next.
std::string PathOf(Engine& e, GameObject& obj) {
    std::string path = obj.name();
    GameObject* at = &obj;
    // Bounds the climb to 32 lookups however deep the object sits.
    for (int depth = 0; depth < 32; ++depth) {
        if (e.world().FindPath(path).get() == &obj) return path;
        at = at->parent().get();
        if (!at) break;
        path = at->name() + "/" + path;
    }
    // Reached when the root or the limit comes before a match; the longest path built is the
    // answer.
    return path;
}

InputRouter::InputRouter(Engine& engine) : e_(engine) {
    // Pads plugged in before start arrive as device-added events too.
    SDL_GameControllerEventState(SDL_ENABLE);
}

InputRouter::~InputRouter() {
    // The router owns the opened pads, so it has to be destroyed while SDL's controller support is
    // still running.
    for (auto& [id, pad] : pads_) SDL_GameControllerClose(pad);
}

// Goes from window points to output pixels, then takes off the letterbox offset and the scale,
// then flips y. With 2 pixels per point, an offset of 100 and a scale of 1.5, window x 200 is
// pixel 400 and canvas x 200. Points in the letterbox bars come out beyond the canvas edges; they
// are not clamped.
Vec2 InputRouter::ToCanvas(float windowX, float windowY) const {
    float px = windowX * map_.pixelsPerPointX, py = windowY * map_.pixelsPerPointY;
    float cx = (px - map_.x) / map_.scale, cyDown = (py - map_.y) / map_.scale;
    return {cx, static_cast<float>(Render::kCanvasHeight) - cyDown};
}

Button* InputRouter::FindHotkey(Engine& e, std::initializer_list<const char*> hotkeys) {
    Button* found = nullptr;
    auto matches = [&](const Button& b) {
        for (const char* h : hotkeys)
            if (b.AnswersHotkey(h)) return true;
        return false;
    };
    // The last one drawn is the one on top.
    for (Canvas* c : CanvasesInOrder(e.world()))
        WalkCanvas(*c, [&](GameObject& o) {
            if (auto* b = o.Get<Button>(); b && matches(*b)) found = b;
        });
    if (found) return found;
    for (Component* c : e.world().componentsInOrder())
        if (auto* b = dynamic_cast<Button*>(c); b && matches(*b)) return b;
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

void InputRouter::Key(sky::Key k, bool down, bool windowKey) {
    if (down) {
        // Window-only keys are not the game's input and stay out of recordings: the game only
        // hears that someone is there.
        if (windowKey) e_.NoteInput();
        else e_.KeyDown(k);
    } else {
        e_.KeyUp(k);
    }
}

// Two sources can hold one control: with Space down, pad button A just joins the set, and the
// button stays pressed until both are up.
void InputRouter::SourceDown(Control c, int64_t source) {
    Held& h = held_[c];
    bool first = h.sources.empty();
    h.sources.insert(source);
    // A later source must not look the button up again, as the first press may have changed which
    // one is on top.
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
    // The button is remembered because the release must go to the one that was pressed. Pressing
    // Pause may bring up Resume, and a fresh search on key-up would find that instead. It is
    // remembered even when a finger already holds it and no new press is sent.
    h.button = b ? b->object() : ObjectRef();
    if (b && !b->held()) Press(b->gameObject());
}

void InputRouter::SourceUp(Control c, int64_t source) {
    Held& h = held_[c];
    // An unknown source is ignored, such as a key-up arriving after ReleaseAll has emptied the
    // set. While other sources remain, the button stays down.
    if (!h.sources.erase(source) || !h.sources.empty()) return;
    ObjectRef b = h.button;
    h.button.reset();
    // A finger may hold the same control: it lets go with its own release.
    for (auto& [pointer, ref] : pointers_)
        if (ref == b) return;
    Release(b);
}

// Visits objects from the top down and lets the first visible or touchable one under the point
// settle the matter. If that object is not inside a live scroll area the result is null, so a
// panel drawn over a list keeps the list from scrolling.
ScrollArea* InputRouter::HitScrollArea(Engine& e, Vec2 point) {
    ScrollArea* hit = nullptr;
    WalkTopmostFirst(e.world(), [&](GameObject& g) {
        auto* img = g.Get<Image>();
        auto* area = g.Get<ScrollArea>();
        // Images that are fully transparent or not raycast targets let the point through; a live
        // button or scroll area counts even without an image.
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
    // A pointer is in one table at most, either holding a button or dragging a list; a second down
    // without an up changes nothing.
    if (pointers_.count(pointer) || drags_.count(pointer)) return;
    // Buttons are tried before scroll areas, so a finger landing on a button inside a list presses
    // it and does not start a drag.
    Button* b = HitButton(e_.world(), canvasPoint);
    if (!b) {
        // Not a button: a finger on a list drags it.
        if (ScrollArea* area = HitScrollArea(e_, canvasPoint)) drags_[pointer] = Drag{area->object(), canvasPoint.y};
        return;
    }
    pointers_[pointer] = b->object();
    // A key or another finger may already hold the button. This pointer is still registered above,
    // so the button stays down until it lifts too.
    if (!b->held()) Press(b->gameObject());
}

void InputRouter::PointerMoved(int64_t pointer, Vec2 canvasPoint) {
    auto it = drags_.find(pointer);
    // Pointers that went down on a button or on nothing are not in this table, so sliding them has
    // no effect and a held button stays held.
    if (it == drags_.end()) return;
    // The content follows the finger: up the screen brings later rows in.
    float dy = canvasPoint.y - it->second.lastY;
    // Updated on each move so that the next difference is a step and not the distance from the
    // start: from 400 to 430 and then 435 scrolls by 30 and then 5.
    it->second.lastY = canvasPoint.y;
    ScrollBy(it->second.area, dy);
}

void InputRouter::Wheel(Vec2 canvasPoint, float notches) {
    ScrollArea* area = HitScrollArea(e_, canvasPoint);
    if (!area) {
        // Leaving the lists drops the partial notch, so it cannot add to a scroll begun later over
        // another one.
        wheelRest_ = 0;
        return;
    }
    // Whole notches only, so a touchpad's small steps add up to a row instead of each settling
    // back. A notch away from the player scrolls towards the top of the list.
    wheelRest_ += notches;
    // Rounds towards zero, so both directions behave alike. Two steps of 0.5 give nothing and then
    // one notch; a total of -1.5 scrolls one notch and keeps -0.5.
    float whole = std::trunc(wheelRest_);
    if (whole == 0) return;
    wheelRest_ -= whole;
    // Positive notches point away from the player and positive pixels bring later rows in, hence
    // the minus sign.
    ScrollBy(area->object(), -whole * area->wheelStep);
    // A wheel has no finger to lift, so the area is let go at once after each scroll.
    LetGo(area->object());
}

void InputRouter::PointerUp(int64_t pointer) {
    if (auto d = drags_.find(pointer); d != drags_.end()) {
        // Copied out because erasing the entry destroys it; the drag is already off the table when
        // the area hears of the release.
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
    // The counterpart of the pointer check in SourceUp: if a key or pad button still holds this
    // button, its own release will let go.
    for (auto& h : held_)
        if (!h.sources.empty() && h.button == b) return;
    Release(b);
}

// Unlike the single releases, this one does not ask who else is holding, since every holder is
// being dropped. Each table is emptied before its entries are released.
void InputRouter::ReleaseAll() {
    for (auto& h : held_) {
        h.sources.clear();
        ObjectRef b = h.button;
        h.button.reset();
        Release(b);
    }
    auto pointers = std::move(pointers_);
    // A moved-from map is not guaranteed to be empty, so it is cleared outright.
    pointers_.clear();
    for (auto& [pointer, ref] : pointers) Release(ref);
    auto drags = std::move(drags_);
    drags_.clear();
    for (auto& [pointer, d] : drags) LetGo(d.area);
    // A pointer-up that still arrives now goes to PointerUp, which no longer knows the pointer and
    // does nothing.
    swallowed_.clear();
    for (int k = 0; k < static_cast<int>(sky::Key::Count); ++k) e_.KeyUp(static_cast<sky::Key>(k));
}

// True means the press was spent on closing the overlay and the caller must not pass it on.
// Pointer presses are also noted in swallowed_, so that their release is dropped too.
bool InputRouter::OverlayTakes() {
    if (e_.games().overlay().empty()) return false;
    e_.games().CloseOverlay();
    return true;
}

void InputRouter::FocusChanged() {
    // Two causes merge into one state. Minimising can bring both a focus loss and a minimise
    // event, yet the game hears of one pause, and it resumes only when both causes are gone.
    bool paused = !focused_ || minimised_;
    if (paused == appPaused_) return;
    appPaused_ = paused;
    // Held controls are let go before the pause notice, so the game sees the releases first.
    if (paused) ReleaseAll();
    e_.ApplicationPause(paused);
}

// ---- bindings -------------------------------------------------------------------------------
//
// What each key and gamepad button does, one row each: the game's key it is (which the game
// reads through Input), the on-screen control it holds down (the topmost live button with the
// matching hotkey), what it asks of the window when pressed, and what it asks while a recording
// plays (the player's input then reaches nothing else). A press may first be taken by a rule of
// the router (`takenBy`): Back closes the games-service overlay before it is the Back key.
// Controls and window actions never repeat with the key's auto-repeat.

namespace {
constexpr int kNoControl = -1;
}  // namespace

struct InputRouter::Binding {
    int32_t code;  // SDL key code, or SDL game controller button
    std::optional<sky::Key> key;
    int control = kNoControl;  // an InputRouter::Control
    WindowAction action = WindowAction::None;
    WindowAction whileReplaying = WindowAction::None;
    bool (InputRouter::*takenBy)() = nullptr;
};

const InputRouter::Binding* InputRouter::KeyBinding(int32_t keycode) {
    using A = WindowAction;
    using K = sky::Key;
    static const Binding kKeys[] = {
        {SDLK_SPACE, K::Space, Jump},
        {SDLK_UP, K::Up, Jump},
        {SDLK_w, K::W, Jump},
        {SDLK_RETURN, K::Enter, Jump},
        {SDLK_KP_ENTER, K::Enter, Jump},
        // Directions move through panels; they drive no on-screen control.
        {SDLK_DOWN, K::Down},
        {SDLK_LEFT, K::Left},
        {SDLK_RIGHT, K::Right},
        {SDLK_TAB, std::nullopt, Options},
        {SDLK_ESCAPE, K::Back, Back, A::None, A::Quit, &InputRouter::OverlayTakes},
        {SDLK_AC_BACK, K::Back, Back, A::None, A::None, &InputRouter::OverlayTakes},
        {SDLK_f, K::F, Fever},
        {SDLK_p, K::P, PauseResume},
        {SDLK_o, K::O},
        {SDLK_m, K::M, kNoControl, A::ToggleMute, A::ToggleMute},
        {SDLK_F3, K::F3, kNoControl, A::ToggleDebug, A::ToggleDebug},
        {SDLK_F11, K::F11, kNoControl, A::ToggleFullscreen, A::ToggleFullscreen},
        {SDLK_F12, K::F12, kNoControl, A::Screenshot, A::Screenshot},
        {SDLK_MINUS, std::nullopt, kNoControl, A::MasterDown},
        {SDLK_KP_MINUS, std::nullopt, kNoControl, A::MasterDown},
        {SDLK_EQUALS, std::nullopt, kNoControl, A::MasterUp},
        {SDLK_PLUS, std::nullopt, kNoControl, A::MasterUp},
        {SDLK_KP_PLUS, std::nullopt, kNoControl, A::MasterUp},
        {SDLK_LEFTBRACKET, std::nullopt, kNoControl, A::MusicDown},
        {SDLK_RIGHTBRACKET, std::nullopt, kNoControl, A::MusicUp},
        {SDLK_SEMICOLON, std::nullopt, kNoControl, A::EffectsDown},
        {SDLK_QUOTE, std::nullopt, kNoControl, A::EffectsUp},
    };
    for (const Binding& b : kKeys)
        if (b.code == keycode) return &b;
    return nullptr;
}

const InputRouter::Binding* InputRouter::PadBinding(int button) {
    using K = sky::Key;
    static const Binding kPad[] = {
        {SDL_CONTROLLER_BUTTON_A, std::nullopt, Jump},
        {SDL_CONTROLLER_BUTTON_Y, std::nullopt, Fever},
        {SDL_CONTROLLER_BUTTON_START, std::nullopt, PauseResume},
        {SDL_CONTROLLER_BUTTON_BACK, std::nullopt, Options},
        {SDL_CONTROLLER_BUTTON_B, K::Back, Back, WindowAction::None, WindowAction::None, &InputRouter::OverlayTakes},
        {SDL_CONTROLLER_BUTTON_DPAD_UP, K::Up},
        {SDL_CONTROLLER_BUTTON_DPAD_DOWN, K::Down},
        {SDL_CONTROLLER_BUTTON_DPAD_LEFT, K::Left},
        {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, K::Right},
    };
    for (const Binding& b : kPad)
        if (b.code == button) return &b;
    return nullptr;
}

WindowAction InputRouter::Apply(const Binding* b, int64_t source, bool down) {
    if (!b) return WindowAction::None;
    if (down && b->takenBy && (this->*b->takenBy)()) return WindowAction::None;
    // A key that asks something of the window is not the game's input.
    if (b->key) Key(*b->key, down, b->action != WindowAction::None);
    if (b->control != kNoControl) {
        if (down) SourceDown(static_cast<Control>(b->control), source);
        else SourceUp(static_cast<Control>(b->control), source);
    }
    return down ? b->action : WindowAction::None;
}

// ---- events -----------------------------------------------------------------------------------

WindowAction InputRouter::Handle(const SDL_Event& ev) {
    if (!gameInput_) return WhileReplaying(ev);
    // Any press tells the game someone is there, whether or not a control takes it.
    if ((ev.type == SDL_KEYDOWN && !ev.key.repeat) || ev.type == SDL_MOUSEBUTTONDOWN ||
        ev.type == SDL_FINGERDOWN || ev.type == SDL_CONTROLLERBUTTONDOWN)
        e_.NoteInput();
    switch (ev.type) {
    case SDL_QUIT: return WindowAction::Quit;
    case SDL_WINDOWEVENT: return WindowChanged(ev.window.event);
    case SDL_APP_WILLENTERBACKGROUND: minimised_ = true; FocusChanged(); return WindowAction::None;
    case SDL_APP_DIDENTERFOREGROUND: minimised_ = false; FocusChanged(); return WindowAction::None;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        if (ev.key.repeat) return WindowAction::None;
        return Apply(KeyBinding(ev.key.keysym.sym), ev.key.keysym.sym, ev.type == SDL_KEYDOWN);
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
        return Apply(PadBinding(ev.cbutton.button), PadSource(ev.cbutton.which, ev.cbutton.button),
                     ev.type == SDL_CONTROLLERBUTTONDOWN);
    case SDL_CONTROLLERDEVICEADDED: PadAdded(ev.cdevice.which); return WindowAction::None;
    case SDL_CONTROLLERDEVICEREMOVED: PadRemoved(ev.cdevice.which); return WindowAction::None;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        if (ev.button.which == SDL_TOUCH_MOUSEID || ev.button.button != SDL_BUTTON_LEFT) return WindowAction::None;
        Pointer(kMousePointer, ev.type == SDL_MOUSEBUTTONDOWN,
                ToCanvas(static_cast<float>(ev.button.x), static_cast<float>(ev.button.y)));
        return WindowAction::None;
    case SDL_MOUSEMOTION:
        if (ev.motion.which == SDL_TOUCH_MOUSEID) return WindowAction::None;
        PointerMoved(kMousePointer, ToCanvas(static_cast<float>(ev.motion.x), static_cast<float>(ev.motion.y)));
        return WindowAction::None;
    case SDL_MOUSEWHEEL: MouseWheel(ev.wheel); return WindowAction::None;
    case SDL_FINGERDOWN:
    case SDL_FINGERUP:
        Pointer(FingerPointer(ev.tfinger), ev.type == SDL_FINGERDOWN, FingerPoint(ev.tfinger));
        return WindowAction::None;
    case SDL_FINGERMOTION: PointerMoved(FingerPointer(ev.tfinger), FingerPoint(ev.tfinger)); return WindowAction::None;
    default: return WindowAction::None;
    }
}

WindowAction InputRouter::WhileReplaying(const SDL_Event& ev) {
    if (ev.type == SDL_QUIT || (ev.type == SDL_WINDOWEVENT && ev.window.event == SDL_WINDOWEVENT_CLOSE))
        return WindowAction::Quit;
    if (ev.type != SDL_KEYDOWN || ev.key.repeat) return WindowAction::None;
    const Binding* b = KeyBinding(ev.key.keysym.sym);
    return b ? b->whileReplaying : WindowAction::None;
}

WindowAction InputRouter::WindowChanged(uint8_t event) {
    switch (event) {
    case SDL_WINDOWEVENT_CLOSE: return WindowAction::Quit;
    case SDL_WINDOWEVENT_FOCUS_LOST: focused_ = false; break;
    case SDL_WINDOWEVENT_FOCUS_GAINED: focused_ = true; break;
    case SDL_WINDOWEVENT_MINIMIZED: minimised_ = true; break;
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_MAXIMIZED:
    case SDL_WINDOWEVENT_SHOWN: minimised_ = false; break;
    default: return WindowAction::None;
    }
    FocusChanged();
    return WindowAction::None;
}

// Finger ids are unique while down; keep them apart from the mouse.
int64_t InputRouter::FingerPointer(const SDL_TouchFingerEvent& f) {
    return static_cast<int64_t>(f.fingerId & 0x7fffffffffffLL);
}

// Finger positions are fractions of the window; the map works in points.
Vec2 InputRouter::FingerPoint(const SDL_TouchFingerEvent& f) const {
    return ToCanvas(f.x * map_.outputW / map_.pixelsPerPointX, f.y * map_.outputH / map_.pixelsPerPointY);
}

// A press while the games-service overlay is up closes it, and its release is swallowed too.
void InputRouter::Pointer(int64_t pointer, bool down, Vec2 canvasPoint) {
    if (down) {
        if (OverlayTakes()) {
            swallowed_.insert(pointer);
            return;
        }
        PointerDown(pointer, canvasPoint);
    } else if (!swallowed_.erase(pointer)) {
        PointerUp(pointer);
    }
}

void InputRouter::MouseWheel(const SDL_MouseWheelEvent& w) {
    if (w.which == SDL_TOUCH_MOUSEID) return;
    int mx = 0, my = 0;
#if SDL_VERSION_ATLEAST(2, 26, 0)
    mx = w.mouseX;
    my = w.mouseY;
#else
    SDL_GetMouseState(&mx, &my);
#endif
    float notches = w.preciseY;
    if (w.direction == SDL_MOUSEWHEEL_FLIPPED) notches = -notches;
    Wheel(ToCanvas(static_cast<float>(mx), static_cast<float>(my)), notches);
}

void InputRouter::PadAdded(int deviceIndex) {
    if (!SDL_IsGameController(deviceIndex)) return;
    if (SDL_GameController* pad = SDL_GameControllerOpen(deviceIndex))
        pads_[SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad))] = pad;
}

void InputRouter::PadRemoved(int32_t instance) {
    auto it = pads_.find(instance);
    if (it != pads_.end()) {
        SDL_GameControllerClose(it->second);
        pads_.erase(it);
    }
    // Whatever the pad held is let go.
    for (int c = 0; c < kControls; ++c) {
        std::set<int64_t> sources = held_[c].sources;
        for (int64_t s : sources)
            if ((s >> 40) == 1 && ((s >> 8) & 0xffffffff) == static_cast<int64_t>(instance))
                SourceUp(static_cast<Control>(c), s);
    }
}

}  // namespace sky::sdl

// Turns SDL input into what the game hears: fingers and the mouse on UI buttons, keys and
// gamepad buttons on the on-screen controls that carry the matching hotkey, the Back and O keys,
// and the application-pause notices when the window loses focus or is minimised. Window-only
// keys (full screen, screenshot, debug overlay, sound levels) come back as actions.
#pragma once
#include <cstdint>
#include <map>
#include <set>
#include <string>

#include "platform/input.h"
#include "platform/object.h"

union SDL_Event;
struct SDL_TouchFingerEvent;
struct SDL_MouseWheelEvent;
struct _SDL_GameController;

namespace sky {
class Engine;
class Button;
class ScrollArea;
}

namespace sky::sdl {

// How window coordinates map onto the canvas: the letterboxed canvas sits at (x, y) in output
// pixels at `scale` pixels per canvas pixel; output pixels are `pixelsPerPoint` window points.
struct PointerMap {
    float x = 0, y = 0, scale = 1;
    float pixelsPerPointX = 1, pixelsPerPointY = 1;
    int outputW = 700, outputH = 1280;  // output pixels (fingers come as fractions of it)
};

enum class WindowAction {
    None,
    Quit,
    ToggleFullscreen,
    Screenshot,
    ToggleDebug,
    ToggleMute,
    MasterDown,
    MasterUp,
    MusicDown,
    MusicUp,
    EffectsDown,
    EffectsUp,
};

class InputRouter {
public:
    explicit InputRouter(Engine& engine);
    ~InputRouter();
    InputRouter(const InputRouter&) = delete;
    InputRouter& operator=(const InputRouter&) = delete;

    void setMap(const PointerMap& m) { map_ = m; }

    WindowAction Handle(const SDL_Event& ev);
    // While a recording plays, the player's input does not reach the game (window keys still work).
    void setGameInput(bool on) { gameInput_ = on; }
    // Lets go of every held control (focus lost: the key-up will never come).
    void ReleaseAll();
    bool applicationPaused() const { return appPaused_; }

    // The control with this hotkey that a key would drive now: the topmost live, interactable
    // button carrying one of the names, or null.
    static Button* FindHotkey(Engine& e, std::initializer_list<const char*> hotkeys);
    // The canvas point (y up) under a window point.
    Vec2 ToCanvas(float windowX, float windowY) const;
    // The scroll area a finger or the wheel at `point` reaches: the topmost one under it, unless
    // a panel or button drawn above it takes the point first.
    static ScrollArea* HitScrollArea(Engine& e, Vec2 point);

private:
    enum Control { Jump, Fever, PauseResume, Back, Options, kControls };
    struct Binding;  // a key's or gamepad button's row of the bindings table (input_router.cpp)
    static const Binding* KeyBinding(int32_t keycode);
    static const Binding* PadBinding(int button);
    // Does what the row says for a press or release from `source`; returns the window's part.
    WindowAction Apply(const Binding* b, int64_t source, bool down);
    WindowAction WhileReplaying(const SDL_Event& ev);
    WindowAction WindowChanged(uint8_t event);
    static int64_t FingerPointer(const SDL_TouchFingerEvent& f);
    Vec2 FingerPoint(const SDL_TouchFingerEvent& f) const;
    void Pointer(int64_t pointer, bool down, Vec2 canvasPoint);
    void MouseWheel(const SDL_MouseWheelEvent& w);
    void PadAdded(int deviceIndex);
    void PadRemoved(int32_t instance);
    // Sources that can hold a control: keys and gamepad buttons, as distinct numbers.
    void SourceDown(Control c, int64_t source);
    void SourceUp(Control c, int64_t source);
    void PointerDown(int64_t pointer, Vec2 canvasPoint);
    void PointerMoved(int64_t pointer, Vec2 canvasPoint);
    void PointerUp(int64_t pointer);
    void Wheel(Vec2 canvasPoint, float notches);
    // Scrolls (or lets go of) an area, writing it to the recording as the same call.
    void ScrollBy(ObjectRef area, float pixels);
    void LetGo(ObjectRef area);
    void Press(GameObject& button);
    void Release(ObjectRef button);
    // The game's key goes down or up; a window key (full screen, mute, ...) only tells the game
    // that someone is there.
    void Key(sky::Key k, bool down, bool windowKey);
    void FocusChanged();
    bool OverlayTakes();  // a click or Back while the games-service overlay is up closes it

    Engine& e_;
    PointerMap map_;
    struct Held {
        std::set<int64_t> sources;
        ObjectRef button;
    } held_[kControls];
    std::map<int64_t, ObjectRef> pointers_;
    struct Drag {
        ObjectRef area;
        float lastY = 0;  // canvas y (up) of the pointer at the last move
    };
    std::map<int64_t, Drag> drags_;  // pointers that went down on a scroll area
    float wheelRest_ = 0;            // part of a wheel notch not yet scrolled
    std::set<int64_t> swallowed_;  // pointers whose press closed the overlay
    std::map<int, _SDL_GameController*> pads_;
    bool focused_ = true, minimised_ = false, appPaused_ = false;
    bool gameInput_ = true;
};

// The shortest "/" path that the runtime resolves back to this object (for recordings).
std::string PathOf(Engine& e, GameObject& obj);

}  // namespace sky::sdl

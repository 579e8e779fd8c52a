// UI on the 700 x 1280 canvas: rectangles, text labels, images with fill, buttons.
//
// An object with a Canvas is a UI root. Below it, every object with a RectTransform is placed
// in canvas pixels (y up, origin bottom-left): its anchor is a point of the parent's rectangle
// (0..1 on each axis), its local position an offset from that point, its pivot the point of its
// own rectangle that sits there.
#pragma once
#include <string>
#include <string_view>

#include "platform/fields.h"
#include "platform/object.h"

namespace sky {

class Canvas : public Component {
public:
    ComponentKind kind() const override { return ComponentKind::Canvas; }
    template <class B>
    static void Reflect(B& t) {
        SKY_FIELDS(t, sortingOrder);
    }
    int sortingOrder = 0;
};

class RectTransform : public Component {
public:
    template <class B>
    static void Reflect(B& t) {
        SKY_FIELDS(t, anchor, pivot, size);
    }
    Vec2 anchor{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 size{100, 100};
    // Canvas-space rectangle (x, y bottom-left; w, h), scaled by the transforms' scales.
    struct Rect {
        float x, y, w, h;
        bool Contains(Vec2 p) const { return p.x >= x && p.x <= x + w && p.y >= y && p.y <= y + h; }
    };
    Rect canvasRect() const;
};

class Text : public Component {
public:
    template <class B>
    static void Reflect(B& t) {
        SKY_FIELDS(t, text, fontSize, color, align, bold, outline);
    }
    std::string text;
    int fontSize = 36;
    Color color{1, 1, 1, 1};
    std::string align = "center";  // left, center, right
    bool bold = true;
    Color outline{0, 0, 0, 0};  // drawn around glyphs when alpha > 0
};

class Image : public Component {
public:
    template <class B>
    static void Reflect(B& t) {
        SKY_FIELDS(t, sprite, color, fillAmount, fillMethod, fillOrigin, raycastTarget);
    }
    std::string sprite;
    Color color;
    float fillAmount = 1;
    std::string fillMethod = "none";  // none, horizontal, vertical, radial
    int fillOrigin = 0;               // horizontal: 0 left, 1 right; vertical: 0 bottom, 1 top
    bool raycastTarget = true;
};

struct OpInfo;

// What an "Object/Component.Operation" text names (as controls name what they call), worked out
// once: the text is split and its component type and operation looked up when it is loaded, and
// again only if the text changes. The object is found by name at each call (through the world's
// index), so it is always the first object of that name, as if the text were read each time.
class OperationBinding {
public:
    // Splits `text` and looks up its type and operation, unless that was done for this text.
    void Resolve(const std::string& text);
    // Calls the operation (on `self` when the text names no object) with no argument or one:
    // empty on success, else what could not be found or was wrong with the argument.
    std::string Call(const std::string& text, GameObject& self);
    std::string Call(const std::string& text, GameObject& self, float argument);

    // What the last resolved text named; `type` and `operation` are null when unknown.
    bool wellFormed() const { return wellFormed_; }
    const std::string& text() const { return text_; }
    const std::string& target() const { return target_; }  // an object path, "*" or empty (self)
    const std::string& typeName() const { return typeName_; }
    const std::string& operationName() const { return opName_; }
    const TypeInfo* type() const { return type_; }
    const OpInfo* operation() const { return op_; }

private:
    bool resolved_ = false;
    bool wellFormed_ = false;
    std::string text_, target_, typeName_, opName_;
    const TypeInfo* type_ = nullptr;
    const OpInfo* op_ = nullptr;
};

// A control bound to public operations by "Object/Component.Operation" (path as in scene files).
// onDown fires when a finger or button goes down on it, onUp when it comes up, onClick when it
// comes up after going down on it. `hotkey` names the keyboard/gamepad action that drives it
// (Jump, Fever, Pause, Resume, Back, Options) while it is on screen. `sound` is a clip played (on the
// effects level) the moment it goes down, so a press is heard before anything it starts.
class Button : public Component {
public:
    ComponentKind kind() const override { return ComponentKind::Button; }
    template <class B>
    static void Reflect(B& t) {
        SKY_FIELDS(t, onClick, onDown, onUp, interactable, hotkey, pressedSprite, sound);
        SKY_OPS(t, PointerDown, PointerUp);
    }
    std::string onClick;
    std::string onDown;
    std::string onUp;
    bool interactable = true;
    std::string hotkey;
    std::string pressedSprite;  // shown on the Image while held
    std::string sound;          // clip played when it goes down

    void Awake() override;
    void PointerDown();
    void PointerUp();
    bool held() const { return held_; }
    bool held_ = false;
    // Whether a key or gamepad action named `action` presses it now: the one test of the window's
    // keys and of the game's own question whether such a control is on screen.
    bool AnswersHotkey(std::string_view action) const { return isLive() && interactable && hotkey == action; }

private:
    OperationBinding clickCall_, downCall_, upCall_;
};

// Children of this object are drawn only inside its rectangle (a list that scrolls under a
// panel's title and buttons).
class RectMask : public Component {
public:
    template <class B>
    static void Reflect(B&) {}
};

// A rectangle that the mouse wheel and a dragging finger scroll. The input router calls Scroll
// with the distance in canvas pixels (positive: the content moves up, bringing later rows into
// view) and Release when the finger lets go or after a wheel notch; both pass it on to the
// bound operations, so a recorded session replays them as "call" lines.
class ScrollArea : public Component {
public:
    template <class B>
    static void Reflect(B& t) {
        SKY_FIELDS(t, onScroll, onRelease, wheelStep);
        SKY_OPS(t, Scroll, Release);
    }
    std::string onScroll;   // "Object/Component.Operation" taking the distance in canvas pixels
    std::string onRelease;  // "Object/Component.Operation" with no argument
    float wheelStep = 60;   // canvas pixels per notch of the wheel

    void Awake() override;
    void Scroll(float pixels);
    void Release();

private:
    OperationBinding scrollCall_, releaseCall_;
};

}  // namespace sky

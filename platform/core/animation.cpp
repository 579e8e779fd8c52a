// Animation sets (assets/anim/<name>.json) and the animator that plays them.
#include "platform/animation.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "platform/core/engine.h"
#include "platform/core/loader.h"
#include "platform/core/presentation.h"
#include "platform/display.h"
#include "platform/reflect.h"
#include "platform/render.h"
#include "platform/ui.h"

namespace sky {

// One state as read from the file; a key left out keeps the default given here. It holds no
// playback position, which lives in the Animator.
struct AnimState {
    std::vector<std::string> frames;
    float fps = 12;
    bool loop = false;
    std::string next;
    bool hasAlpha = false;
    float alphaFrom = 1, alphaTo = 1;
    float duration = 0;
    // With the player's reduced motion on: the rate of a looping state (a blink slowed down)
    // and the opacity of a flash; neither changes how long a state lasts.
    float calmFps = 0;
    bool hasCalmAlpha = false;
    float calmAlphaFrom = 1, calmAlphaTo = 1;
};

// Animators using the same controller share one set through a plain pointer, so it must stay
// unchanged after parsing and outlive them.
struct AnimationSet {
    std::string name;
    std::string defaultState;
    std::map<std::string, AnimState> states;
    std::map<std::string, std::string> triggers;
};

namespace {
// [from, to], two numbers.
bool ReadRange(const Json& a, float& from, float& to) {
    // Both numbers are checked before either output is written, so a refused range leaves the
    // defaults in place.
    if (!a.is_array() || a.size() != 2 || !a[0].is_number() || !a[1].is_number()) return false;
    from = a[0].get<float>();
    to = a[1].get<float>();
    return true;
}

// Stops at the first mistake and describes it in error. The set may be half filled by then, so the
// caller must discard it on false.
bool ParseSet(const Json& doc, AnimationSet& set, std::string& error) {
    if (!doc.is_object() || !doc.contains("states") || !doc["states"].is_object()) {
        error = "expected {\"states\": {...}}";
        return false;
    }
    if (doc.contains("default") && doc["default"].is_string()) set.defaultState = doc["default"].get<std::string>();
    for (auto& [name, st] : doc["states"].items()) {
        AnimState s;
        if (!st.is_object()) { error = "state '" + name + "': expected an object"; return false; }
        if (st.contains("frames")) {
            if (!st["frames"].is_array()) { error = "state '" + name + "': frames: expected a list"; return false; }
            for (auto& f : st["frames"]) {
                if (!f.is_string()) { error = "state '" + name + "': frames: expected sprite names"; return false; }
                s.frames.push_back(f.get<std::string>());
            }
        }
        if (st.contains("fps")) {
            if (!st["fps"].is_number() || st["fps"].get<float>() <= 0) { error = "state '" + name + "': fps: expected a number above 0"; return false; }
            s.fps = st["fps"].get<float>();
        }
        if (st.contains("loop")) {
            if (!st["loop"].is_boolean()) { error = "state '" + name + "': loop: expected true or false"; return false; }
            s.loop = st["loop"].get<bool>();
        }
        if (st.contains("next")) {
            if (!st["next"].is_string()) { error = "state '" + name + "': next: expected a state name"; return false; }
            s.next = st["next"].get<std::string>();
        }
        if (st.contains("alpha")) {
            if (!ReadRange(st["alpha"], s.alphaFrom, s.alphaTo)) { error = "state '" + name + "': alpha: expected [from, to]"; return false; }
            s.hasAlpha = true;
        }
        if (st.contains("calmFps")) {
            // Tests s.loop, so "loop" has to be parsed before this key.
            if (!st["calmFps"].is_number() || st["calmFps"].get<float>() <= 0 || !s.loop) {
                error = "state '" + name + "': calmFps: expected a number above 0, on a looping state";
                return false;
            }
            s.calmFps = st["calmFps"].get<float>();
        }
        if (st.contains("calmAlpha")) {
            if (!ReadRange(st["calmAlpha"], s.calmAlphaFrom, s.calmAlphaTo)) { error = "state '" + name + "': calmAlpha: expected [from, to]"; return false; }
            s.hasCalmAlpha = true;
        }
        // Needs the final frames and fps: 6 frames at 12 fps last 0.5 seconds. An explicit
        // duration below replaces this without changing the frame rate.
        s.duration = s.frames.empty() ? 0.f : static_cast<float>(s.frames.size()) / s.fps;
        if (st.contains("duration")) {
            if (!st["duration"].is_number() || st["duration"].get<float>() < 0) { error = "state '" + name + "': duration: expected seconds"; return false; }
            s.duration = st["duration"].get<float>();
        }
        set.states[name] = std::move(s);
    }
    if (doc.contains("triggers")) {
        if (!doc["triggers"].is_object()) { error = "triggers: expected {name: state}"; return false; }
        for (auto& [t, st] : doc["triggers"].items()) {
            // Triggers are read after the states so that a target can be looked up here.
            if (!st.is_string() || !set.states.count(st.get<std::string>())) {
                error = "trigger '" + t + "': names no state of this set";
                return false;
            }
            set.triggers[t] = st.get<std::string>();
        }
    }
    // The map is sorted, so the fallback is the first state by name, not the first written in the
    // file.
    if (set.defaultState.empty() && !set.states.empty()) set.defaultState = set.states.begin()->first;
    return true;
}

// Each set is read once per engine, which keeps what it read.
const AnimationSet* FindSet(Engine& e, const std::string& name) {
    auto& sets = e.animationSets();
    // A set that failed to load is stored as null and found here too, so a broken file is not read
    // again on every request.
    if (auto it = sets.find(name); it != sets.end()) return it->second.get();
    auto set = std::make_shared<AnimationSet>();
    set->name = name;
    auto file = e.FindAsset("anim", name, ".json");
    Json doc;
    std::string error;
    if (file.empty()) {
        e.LogOnce("animation set '" + name + "': no file assets/anim/" + name + ".json");
        set.reset();
    } else if (!ReadJsonFile(file, doc, error) || !ParseSet(doc, *set, error)) {
        e.LogOnce(file.string() + ": " + error);
        set.reset();
    }
    sets[name] = set;
    return set.get();
}

// Returns null both when no set was loaded and when the set has no state of that name; callers
// treat the two alike.
const AnimState* CurrentState(const Animator& a) {
    if (!a.set_) return nullptr;
    auto it = a.set_->states.find(a.state);
    return it == a.set_->states.end() ? nullptr : &it->second;
}

// Writes the picture and opacity for the current stateTime. A SpriteRenderer takes precedence over
// an Image, and an object with neither is left unchanged.
void ApplyFrame(Animator& a, const AnimState& s) {
    GameObject& o = a.gameObject();
    auto* sr = o.Get<SpriteRenderer>();
    auto* img = sr ? nullptr : o.Get<Image>();
    // The setting is looked up on each call, so switching reduced motion takes effect the next
    // time a frame is applied, without re-entering the state.
    const bool calm = (s.calmFps > 0 || s.hasCalmAlpha) && Display::reducedMotion();
    if (!s.frames.empty()) {
        int n = static_cast<int>(s.frames.size());
        const float fps = calm && s.calmFps > 0 ? s.calmFps : s.fps;
        int idx = static_cast<int>(std::floor(a.stateTime * fps));
        // With 4 frames, index 6 wraps to 2 in a loop and stays at 3 otherwise. The second modulo
        // handles negative time from a negative speed: -1 becomes 3.
        idx = s.loop ? ((idx % n) + n) % n : std::clamp(idx, 0, n - 1);
        if (sr) sr->sprite = s.frames[idx];
        else if (img) img->sprite = s.frames[idx];
    }
    if (s.hasAlpha) {
        // A state without duration goes straight to the end value. Since stateTime does not wrap
        // in a loop, a looping state fades once and then keeps the end value.
        float t = s.duration > 0 ? std::clamp(a.stateTime / s.duration, 0.f, 1.f) : 1.f;
        float from = s.alphaFrom, to = s.alphaTo;
        if (calm && s.hasCalmAlpha) {
            from = s.calmAlphaFrom;
            to = s.calmAlphaTo;
        }
        // From 1 to 0 over 2 seconds, a stateTime of 0.5 gives t = 0.25 and an opacity of 0.75.
        float alpha = from + (to - from) * t;
        if (sr) sr->color.a = alpha;
        else if (img) img->color.a = alpha;
    }
}
}  // namespace

// Lists each sprite name once, in order of first use across the states by name. The result is
// empty when the set cannot be loaded.
std::vector<std::string> AnimationSetSprites(Engine& e, const std::string& controller) {
    std::vector<std::string> sprites;
    const AnimationSet* set = FindSet(e, controller);
    if (!set) return sprites;
    for (const auto& [name, state] : set->states)
        for (const std::string& f : state.frames)
            if (std::find(sprites.begin(), sprites.end(), f) == sprites.end()) sprites.push_back(f);
    return sprites;
}

void Animator::Awake() {
    if (Engine* e = Engine::current(); e && !controller.empty()) set_ = FindSet(*e, controller);
    // A state chosen beforehand wins over the set's default.
    if (state.empty() && set_) state = set_->defaultState;
    if (!state.empty()) Enter(state);
}

// Playing the state that is already playing changes nothing (it is not restarted).
void Animator::Play(const std::string& stateName) {
    // This also covers a state that has already finished; Enter is the way to restart one. Without
    // a live object the call goes through, but only the fields change.
    if (stateName == state && object().get()) return;
    Enter(stateName);
}

void Animator::Enter(const std::string& stateName) {
    state = stateName;
    stateTime = 0;
    finished = false;
    if (!object().get()) return;
    // The first frame is applied at once, so the old picture does not linger until the next
    // advance.
    if (const AnimState* s = CurrentState(*this)) ApplyFrame(*this, *s);
}

void Animator::SetTrigger(const std::string& trigger) {
    if (set_) {
        if (auto it = set_->triggers.find(trigger); it != set_->triggers.end()) {
            Play(it->second);
            return;
        }
    }
    if (Engine* e = Engine::current())
        e->LogOnce("animator on '" + gameObject().name() + "': no trigger '" + trigger + "'");
}

// SetTrigger acts immediately and leaves nothing pending, so there is nothing to clear.
void Animator::ResetTrigger(const std::string&) {}

void AdvanceAnimator(Animator& a, float dt) {
    if (a.state.empty() || a.finished) {
        // A finished state that does not loop stops here, holding its last frame, and its end
        // event is not fired again.
        if (const AnimState* s = CurrentState(a); s && s->loop) {
            a.stateTime += dt * a.speed;
            ApplyFrame(a, *s);
        }
        return;
    }
    const AnimState* s = CurrentState(a);
    a.stateTime += dt * a.speed;
    if (s) ApplyFrame(a, *s);
    // A state the set does not know lasts no time, so its end event still fires.
    float duration = s ? s->duration : 0.f;
    bool loop = s && s->loop;
    // A looping state never ends by itself; it is left only through Play, Enter or a trigger.
    if (loop || a.stateTime < duration) return;
    // Set before the event runs, because Enter clears it: that is how the check below notices a
    // handler that restarted the same state.
    a.finished = true;
    // The name is copied and the handle taken now because the event may change a.state or destroy
    // the object.
    std::string ended = a.state;
    ObjectRef self = a.object();
    if (auto it = a.events.find(ended); it != a.events.end()) {
        if (auto err = CallOperation(it->second, Json(), &a.gameObject()); !err.empty())
            if (Engine* e = Engine::current()) e->LogOnce("animator on '" + a.gameObject().name() + "': " + err);
    }
    // The handle is tested first, since the animator must not be read once its object is gone.
    if (!self.get() || a.state != ended || !a.finished) return;  // the event played something else
    // Enter starts the next state at zero, so time beyond the old duration is dropped and one call
    // follows at most one `next`.
    if (s && !s->next.empty()) a.Enter(s->next);
}

}  // namespace sky

// The rules of play that the movers, scrollers, spawners and pick-ups all follow, written once:
// the start-and-pause gate, the pause test, the Fever speed rule, and how a component finds its
// collaborators on the scene objects of the usual names. Each caller keeps its own fields (the
// scenes and the stored data name them) and hands them in; the variations between callers
// (which test life, which move first, what a missing pause system means) stay visible at the
// call.
#pragma once
#include <string_view>

#include "platform/object.h"
#include "run/run_fwd.h"

namespace game::play_rules {

// A Fever phase scrolls the world at its fast speed until this much of it is left; for these
// last seconds the chicken also gets its normal controls back.
inline constexpr float kFeverSlowdownTime = 1.5f;

// ---- start count and pause -------------------------------------------------------------------

// The pause test: true only while a pause system is there and paused.
bool IsPaused(const game::PauseSystem* pause);

// True while the start count is running (a missing countdown counts as over).
bool CountRunning(const game::Countdown* countdown);

// What a missing pause system means to the gate.
enum class MissingPause {
    SkipsItsTests,  // the hazards and items: the two pause tests are skipped
    Running,        // the backgrounds: an open gate once the start was seen
};

// The start-and-pause gate: the four tests, in order, each on what the one before left.
// A missing countdown skips the first two tests. `gate` is the caller's 0-or-1 factor and
// `gameStart` its latch, which never goes back to false.
// Returns how many of the tests opened the gate this time: 2 in the frame the end of the count
// is first seen, 1 in any other running frame, 0 before the start and while paused.
int UpdateStartGate(float& gate, bool& gameStart, const game::Countdown* countdown,
                    const game::PauseSystem* pause, MissingPause missing = MissingPause::SkipsItsTests);

// A spawner's countdown test: no permission while the start count runs; the first frame after
// it (and only then, through the latch) grants it, if `mayStart` holds as well.
void CountdownTest(bool& permission, bool& gameStart, const game::Countdown* countdown,
                   bool mayStart = true);

// ---- the Fever speed rule --------------------------------------------------------------------

// The fast part of a Fever phase: on, with more than kFeverSlowdownTime of it left.
bool InFastFever(const game::Player& player);

// Normal or Fever speed by the Fever state alone.
float SpeedForFever(float normalSpeed, float feverSpeed, const game::Player& player);

// The full Fever speed rule: as above while the chicken lives, 0 once its life is gone.
float SpeedForFeverAndLife(float normalSpeed, float feverSpeed, const game::Player& player);

// The triggers that scroll by themselves only look at whether a Fever phase is on at all.
float SpeedForFeverFlag(float normalSpeed, float feverSpeed, const game::Player& player);

// ---- finding collaborators and showing objects -----------------------------------------------

// The component T on the scene object of that name; empty when either is missing.
template <class T>
sky::Ref<T> FindOn(std::string_view objectName) {
    if (sky::GameObject* o = sky::Objects::Find(objectName).get()) return o->template GetRef<T>();
    return {};
}

// When an object of that name exists, `ref` becomes its T (empty if it carries none); when
// there is no such object, `ref` keeps what the scene gave it.
template <class T>
void TakeFrom(sky::Ref<T>& ref, std::string_view objectName) {
    if (sky::GameObject* o = sky::Objects::Find(objectName).get()) ref = o->template GetRef<T>();
}

// Fills a reference the scene left empty: the object of the usual name first, then the first
// object carrying the component (by its registered type name). A play scene is written as
// separate fragments, and some collaborators survive from an earlier scene, so run control
// looks up at start what its scene does not name. An empty object name skips the first step.
template <class T>
void FindIfEmpty(sky::Ref<T>& ref, std::string_view objectName, std::string_view typeName) {
    if (ref.get()) return;
    if (!objectName.empty())
        if (sky::GameObject* o = sky::Objects::Find(objectName).get())
            if (T* c = o->template Get<T>()) {
                ref = sky::Ref<T>(c);
                return;
            }
    if (sky::GameObject* o = sky::Objects::FindWithComponent(typeName).get())
        if (T* c = o->template Get<T>()) ref = sky::Ref<T>(c);
}

// Shows or hides a referenced object; a missing reference stops only its own show or hide.
inline void Show(const sky::ObjectRef& o, bool on) {
    if (sky::GameObject* g = o.get()) g->SetActive(on);
}

}  // namespace game::play_rules

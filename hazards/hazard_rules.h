// The rules every scrolling hazard and hazard spawner shares: the gate that holds a mover
// through the start count and while paused, the Fever speed rule, and the pause some spawners
// take around the end of a Fever phase. Each component calls these in its own order and with
// its own variations (which test life, which move first), so the rules themselves stay here once.
#pragma once
#include <string_view>

#include "platform/object.h"

namespace game {

class Player;
class Countdown;
class PauseSystem;

namespace hazard_rules {

// The start-and-pause gate: the four tests, in order, each on what the one before left.
// A missing countdown skips the first two tests, a missing pause system the last two.
// Returns how many of the tests opened the gate this time: 2 in the frame the end of the count
// is first seen, 1 in any other running frame, 0 before the start and while paused.
int UpdateStartGate(float& gate, bool& gameStart, const game::Countdown* countdown,
                    const game::PauseSystem* pause);

// A spawner's countdown test: no permission while the start count runs; the first frame after
// it (and only then, through the latch) grants it, if `mayStart` holds as well.
void CountdownTest(bool& permission, bool& gameStart, const game::Countdown* countdown,
                   bool mayStart = true);

// Normal or Fever speed by the Fever state alone: the fast speed only while the phase has more
// than 1.5 s left.
float SpeedForFever(float normalSpeed, float feverSpeed, const game::Player& player);

// The full Fever speed rule: as above while the chicken lives, 0 once its life is gone.
float SpeedForFeverAndLife(float normalSpeed, float feverSpeed, const game::Player& player);

// The triggers that scroll by themselves only look at whether a Fever phase is on at all.
float SpeedForFeverFlag(float normalSpeed, float feverSpeed, const game::Player& player);

// The fever-end pause, run at the end of a spawner's frame. `permission` is cleared for the
// last 2 s of a Fever phase and until `timer` has run down, then restored; always cleared once
// the run is lost. A missing player skips the steps that read it.
void FeverEndPause(bool& permission, bool& feverEnd, float& timer, float reload,
                   const game::Player* player);

// Hazards whose contact step shows the hit effect: a copy of the player's hit-effect template
// at the other collider's place, unless the chicken is in Fever or already recovering.
void SpawnHitEffect(const game::Player& player, const sky::GameObject& other);

// The component T on the scene object of that name; empty when either is missing.
template <class T>
sky::Ref<T> FindOn(std::string_view objectName) {
    if (sky::GameObject* obj = sky::Objects::Find(objectName).get()) return obj->GetRef<T>();
    return {};
}

// True while the handle names a live-or-inactive object that has not been destroyed.
inline bool Exists(const sky::ObjectRef& r) { return r.get() != nullptr; }

}  // namespace hazard_rules
}  // namespace game

// The two rules every background mover shares with the scrolling hazards: the gate that holds
// it through the start count and while paused, and the Fever speed rule.
#pragma once
#include "platform/object.h"
#include "platform/time.h"
#include "player/player.h"
#include "run/countdown.h"
#include "run/pause_system.h"

namespace game::scenery_detail {

// Writes the gate value `g` (0 or 1). Returns true while the start count is running, so
// callers that also hold a fever factor still can zero it.
inline bool ApplyStartPauseGate(const sky::Ref<game::Countdown>& countdown,
                                const sky::Ref<game::PauseSystem>& pause, bool& gameStart, float& g) {
    bool counting = false;
    if (auto* c = countdown.get()) {
        if (c->ReadyTime > 0) {
            g = 0;
            counting = true;
        } else if (!gameStart) {
            g = 1;
            gameStart = true;
        }
    }
    if (gameStart) {
        auto* p = pause.get();
        g = (p && p->Paused) ? 0.f : 1.f;
    }
    return counting;
}

// The fast part of a Fever phase: on, with more than 1.5 s of it left.
inline bool InFastFever(const game::Player& p) {
    return p.FeverAble && p.FeverTime > 1.5f;
}

}  // namespace game::scenery_detail

namespace game::scenery_detail {

// The component T on the scene object of that name, or an empty handle.
template <class T>
sky::Ref<T> FindOn(std::string_view objectName) {
    if (auto* g = sky::Objects::Find(objectName).get()) return g->template GetRef<T>();
    return {};
}

// One frame of an endless strip (NewBG, NewBG3): the fever factor without a life test, the gate,
// the strip's own speed while the chicken lives, and the wrap before the move, so a strip standing
// on the limit is moved back first.
template <class Strip>
void StepStrip(Strip& s) {
    game::Player* p = s.Player.get();
    if (p) s.Movespeed2 = InFastFever(*p) ? 3.f : 1.f;
    if (ApplyStartPauseGate(s.Countdown, s.PauseSystem, s.GameStart, s.Movespeed3)) s.Movespeed2 = 0;
    if (p) s.Movespeed = p->life > 0 ? Strip::kSpeed : 0.f;
    sky::GameObject& o = s.gameObject();
    if (o.position().x <= Strip::kWrapX) o.setPosition(Strip::kWrapTo);
    o.Translate({-sky::Time::deltaTime() * s.Movespeed * s.Movespeed2 * s.Movespeed3, 0, 0});
}

}  // namespace game::scenery_detail

// An endless background strip (NewBG, NewBG3): slides left at its own speed while the chicken
// lives, three times as fast in the fast part of a Fever phase, held by the start-and-pause gate,
// and jumps back to the right once it has gone far enough left to come round again. The two
// strips differ only in speed and wrap points.
#pragma once
#include "platform/object.h"
#include "platform/reflect.h"
#include "run/run_fwd.h"

namespace game {

class EndlessStrip : public sky::Component {
public:
    sky::Ref<game::Player> Player;
    sky::Ref<game::GameManeger> GameManeger;
    sky::Ref<game::PauseSystem> PauseSystem;
    sky::Ref<game::Countdown> Countdown;
    bool GameStart = false;
    bool FeverEnd = false;
    float Movespeed = 0;   // world units per second
    float Movespeed2 = 0;  // fever factor, 1 or 3
    float Movespeed3 = 0;  // start-and-pause gate, 0 or 1

    void Start() override;
    void Update() override;

protected:
    EndlessStrip(float speed, float wrapX, sky::Vec3 wrapTo) : speed_(speed), wrapX_(wrapX), wrapTo_(wrapTo) {}

    // The strip's fields, for the Reflect of each strip. Instantiated where the referenced
    // components are complete.
    template <class S>
    static void ReflectStrip(sky::TypeBuilder<S>& t) {
        SKY_FIELDS(t,
            Player, GameManeger, PauseSystem, Countdown, GameStart, FeverEnd, Movespeed, Movespeed2,
            Movespeed3);
    }

private:
    float speed_;
    float wrapX_;
    sky::Vec3 wrapTo_;
};

}  // namespace game

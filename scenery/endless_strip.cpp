#include "scenery/endless_strip.h"

#include "platform/time.h"
#include "player/player.h"
#include "run/countdown.h"
#include "run/pause_system.h"
#include "run/play_rules.h"

namespace game {

void EndlessStrip::Start() { GameStart = false; }

// The fever factor without a life test, the gate, the strip's own speed while the chicken lives,
// and the wrap before the move, so a strip standing on the limit is moved back first.
void EndlessStrip::Update() {
    game::Player* p = Player.get();
    if (p) Movespeed2 = play_rules::InFastFever(*p) ? 3.f : 1.f;
    play_rules::UpdateStartGate(Movespeed3, GameStart, Countdown.get(), PauseSystem.get(),
                                play_rules::MissingPause::Running);
    if (play_rules::CountRunning(Countdown.get())) Movespeed2 = 0;
    if (p) Movespeed = p->life > 0 ? speed_ : 0.f;
    sky::GameObject& o = gameObject();
    if (o.position().x <= wrapX_) o.setPosition(wrapTo_);
    o.Translate({-sky::Time::deltaTime() * Movespeed * Movespeed2 * Movespeed3, 0, 0});
}

}  // namespace game

#include "hazards/start_cloud.h"

#include "platform/physics.h"
#include "player/player.h"
#include "run/object_names.h"
#include "run/countdown.h"
#include "run/pause_system.h"
#include "run/play_rules.h"

namespace game {

void StartCloud::Start() {
    NormalSpeed = 5;
    FeverSpeed = 15;
    play_rules::FindIfEmpty(PlayerCode, names::kPlayerCharacter, "Player");
    play_rules::FindIfEmpty(Countdown, names::kCountdownSystem, "Countdown");
    play_rules::FindIfEmpty(PauseSystem, names::kGameManager, "PauseSystem");
}

void StartCloud::Update() {
    if (Carrying) {
        // Only the player's own push lifts the chicken: during the count and a pause it is held.
        // A chicken out of lives is not carried: it drops through as a lost run does.
        const game::Player* p = PlayerCode.get();
        const sky::Rigidbody2D* body = p ? p->rb.get() : nullptr;
        if (!body) return;
        const bool climbed = !play_rules::CountRunning(Countdown.get()) && body->velocity.y >= RiseSpeed;
        if (!climbed && p->life > 0) return;
        Carrying = false;
        // Out of lives, it is gone at once; after a climb it drifts off under the chicken.
        if (p->life <= 0) {
            gameObject().SetActive(false);
            return;
        }
    }
    SectionMover::Update();
    if (gameObject().position().x <= LeaveX) gameObject().SetActive(false);
}

void StartCloud::Reflect(sky::TypeBuilder<StartCloud>& t) {
    SKY_FIELDS(t, Countdown, PauseSystem, PlayerCode, movingspeed, movingspeed2, NormalSpeed, FeverSpeed, GameStart,
               Carrying, LeaveX, RiseSpeed);
}

}  // namespace game

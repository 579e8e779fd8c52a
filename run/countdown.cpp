/*
 * Runs the count that opens a run. Start arms it at 3 seconds; Update then holds the chicken,
 * swaps the count objects at half-second steps and, at zero, gives back gravity, jumping and Fever
 * regeneration. Other components read ReadyTime to learn whether the run is on.
 */
#include "run/countdown.h"

#include "platform/physics.h"
#include "platform/time.h"
#include "player/player.h"
#include "run/game_maneger.h"
#include "run/object_names.h"
#include "run/play_rules.h"

namespace game {

using play_rules::Show;

void Countdown::Start() {
    play_rules::FindIfEmpty(Player, names::kPlayerCharacter, "Player");
    play_rules::FindIfEmpty(GameMan, names::kGameManager, "GameManeger");
    Countdowning = true;
    UpdateCheck = true;
    if (auto* p = Player.get()) p->FeverRegen = 0;
    ReadyTime = 3;
}

// Gravity 0 and a frozen height keep the chicken hanging in the air until the count is over.
void Countdown::HoldPlayer() {
    if (auto* p = Player.get()) {
        if (auto* body = p->rb.get()) {
            body->gravityScale = 0;
            body->constraints = sky::FreezePositionY;
        }
    }
}

void Countdown::Update() {
    if (!UpdateCheck) return;
    const float dt = sky::Time::deltaTime();
    auto* man = GameMan.get();
    // Without a game manager there is no tutorial to wait for.
    const bool tutorial = man && man->TutorialCheck;

    // During the tutorial ReadyTime does not move, so the chicken hangs and no threshold below
    // comes nearer.
    if (!tutorial) {
        if (ReadyTime > 0) HoldPlayer();
        ReadyTime -= dt;
    } else {
        HoldPlayer();
    }

    // The tests are cumulative, so a long frame cannot leave a stale digit: a drop from 2.1 to 1.4
    // shows Count3, hides it again and ends on Count2.
    if (ReadyTime <= 2.5f) Show(ReadyText, true);
    if (ReadyTime <= 2.0f) Show(Count3, true);
    if (ReadyTime <= 1.5f) {
        Show(Count3, false);
        Show(Count2, true);
    }
    if (ReadyTime <= 1.0f) {
        Show(Count2, false);
        Show(Count1, true);
    }
    if (ReadyTime <= 0.5f) {
        Show(ReadyText, false);
        Show(Count1, false);
        Show(CountGo, true);
    }

    if (ReadyTime <= 0) {
        GameStart = true;
        Countdowning = false;
        ReadyTime = 0;
        Show(ReadyText, false);
        Show(Count1, false);
        Show(CountGo, false);
        if (auto* p = Player.get()) {
            p->JumpAble = true;
            p->LifeAble = true;
            if (auto* body = p->rb.get()) body->gravityScale = 4.5f;
            p->FreezePosY = false;
            p->FeverRegen = 0.2f;
        }
        // The release must happen once: repeated each frame, it would overwrite the gravity and
        // controls that a pause takes away.
        UpdateCheck = false;
    }
}

void Countdown::Reflect(sky::TypeBuilder<Countdown>& t) {
    SKY_FIELDS(t,
        ReadyTime, RestartTime, Countdowning, UpdateCheck, GameStart, Player, GameMan, Tutorial, ReadyText,
        Count3, Count2, Count1, CountGo, CountdownFloor);
}

}  // namespace game

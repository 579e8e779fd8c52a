/*
 * Scrolls a trigger left and makes a meteor copy whenever the player's collider enters it. The
 * copy appears at a fixed place, not at the trigger, and no delay or gate limits it.
 */
#include "hazards/new_meteor_spawner.h"

#include "platform/time.h"
#include "player/player.h"
#include "run/countdown.h"
#include "run/game_maneger.h"
#include "run/object_names.h"
#include "run/pause_system.h"
#include "run/play_rules.h"
#include "run/stage_tuning.h"

namespace game {

void NewMeteorSpawner::Reflect(sky::TypeBuilder<NewMeteorSpawner>& t) {
    SKY_FIELDS(t,
        Meteor, GameManeger, Player, Countdown, PauseSystem, Movespeed, Movespeed2, NormalSpeed, FeverSpeed,
        SpawnOK, GameStart);
    SKY_OPS(t, SpawnMetror);
}

// Looks the manager up by object name, as the scene does not set this reference.
void NewMeteorSpawner::Start() { GameManeger = play_rules::FindOn<game::GameManeger>(names::kGameManager); }

void NewMeteorSpawner::Update() {
    // Moves with the speed and gate worked out on the previous frame, so a pause or Fever change
    // shows one frame later.
    gameObject().Translate({-sky::Time::deltaTime() * Movespeed * Movespeed2, 0, 0});
    if (auto* gm = GameManeger.get()) {
        NormalSpeed = gm->HardMode ? stage_tuning::kHardCity.normal : 0.f;
        FeverSpeed = gm->HardMode ? stage_tuning::kHardCity.fever : 0.f;
    }
    play_rules::UpdateStartGate(Movespeed2, GameStart, Countdown.get(), PauseSystem.get());
    if (auto* p = Player.get()) Movespeed = play_rules::SpeedForFeverFlag(NormalSpeed, FeverSpeed, *p);
}

void NewMeteorSpawner::OnTriggerEnter2D(sky::GameObject& other) {
    if (other.CompareTag("Player")) SpawnMetror();
}

void NewMeteorSpawner::SpawnMetror() {
    if (Meteor) copies_.Make(Meteor, kPlace);
}

}  // namespace game

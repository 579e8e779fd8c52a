/*
 * Finds a mover's collaborators by object name and hands its latch, with the gate value the mover
 * keeps itself, to the shared start-and-pause rule.
 */
#include "run/run_mover.h"

#include "player/player.h"
#include "run/countdown.h"
#include "run/game_maneger.h"
#include "run/object_names.h"
#include "run/pause_system.h"
#include "run/play_rules.h"

namespace game {

void RunMover::SetUpMover() {
    PlayerCode = play_rules::FindOn<game::Player>(names::kPlayerCharacter);
    PauseSystem = play_rules::FindOn<game::PauseSystem>(names::kGameManager);
    Countdown = play_rules::FindOn<game::Countdown>(names::kCountdownSystem);
    GameManeger = play_rules::FindOn<game::GameManeger>(names::kGameManager);
    GameStart = false;
}

int RunMover::UpdateGate(float& gate) {
    // No MissingPause choice is passed here, unlike in the background strips, which ask for
    // Running.
    return play_rules::UpdateStartGate(gate, GameStart, Countdown.get(), PauseSystem.get());
}

}  // namespace game

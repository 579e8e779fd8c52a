// What the six spawners that pause around the end of a Fever phase share (ObstacleSpawner,
// ObstacleSpawner2, EnemySpawner, HardModeSpawner, HardModeSpawner2, HardModeSpawner3): the
// chicken and the countdown they read, the start latch, the fever-end latch, and the two rules
// run on them. Each spawner keeps its own permission flag and pause timer (their names differ
// from spawner to spawner) and lists every field, these included, in its own Reflect, in its own
// order.
#pragma once
#include "platform/object.h"
#include "run/play_rules.h"

namespace game {

class Player;
class Countdown;

class FeverEndSpawner : public sky::Component {
public:
    sky::Ref<game::Player> Player;
    sky::Ref<game::Countdown> Countdown;
    bool GameStart = false;  // the end of the countdown has been seen
    bool FeverEnd = false;   // the fever-end pause is on

protected:
    // The countdown test on this spawner's latch (see play_rules::CountdownTest).
    void CountdownTest(bool& permission, bool mayStart = true);

    // The fever-end pause, run at the end of the spawner's frame. `permission` is cleared for
    // the last 2 s of a Fever phase and until `timer` has run down, then restored; always
    // cleared once the run is lost. A missing player skips the steps that read it.
    void FeverEndPause(bool& permission, float& timer, float reload);
};

}  // namespace game

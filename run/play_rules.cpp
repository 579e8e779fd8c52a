/*
 * Answers, from the countdown, pause and player it is handed, whether a caller may run and how
 * fast. Nothing is stored here: gates, permissions and latches belong to the callers and are
 * changed through references, so each caller must pass the same fields every frame.
 */
#include "run/play_rules.h"

#include "player/player.h"
#include "run/countdown.h"
#include "run/pause_system.h"

namespace game::play_rules {

bool IsPaused(const game::PauseSystem* pause) { return pause && pause->Paused; }

bool CountRunning(const game::Countdown* countdown) { return countdown && countdown->ReadyTime > 0; }

int UpdateStartGate(float& gate, bool& gameStart, const game::Countdown* countdown,
                    const game::PauseSystem* pause, MissingPause missing) {
    int opened = 0;
    if (countdown) {
        if (countdown->ReadyTime > 0) gate = 0;
        if (countdown->ReadyTime <= 0 && !gameStart) {
            gate = 1;
            gameStart = true;
            ++opened;
        }
    }
    // Runs after the countdown tests so that a pause has the last word on the gate.
    if (pause) {
        if (pause->Paused && gameStart) gate = 0;
        if (!pause->Paused && gameStart) {
            gate = 1;
            ++opened;
        }
    } else if (missing == MissingPause::Running && gameStart) {
        // Not added to the result: without a pause system the gate is open, yet later frames
        // return 0.
        gate = 1;
    }
    return opened;
}

void CountdownTest(bool& permission, bool& gameStart, const game::Countdown* countdown, bool mayStart) {
    if (!countdown) return;
    if (countdown->ReadyTime > 0) permission = false;
    // While mayStart is false the latch stays unset, so the permission is delayed, not lost.
    if (countdown->ReadyTime <= 0 && !gameStart && mayStart) {
        gameStart = true;
        permission = true;
    }
}

bool InFastFever(const game::Player& player) {
    // At exactly 1.5 the slow part has begun: 1.6 left is fast, 1.5 is not.
    return player.FeverAble && player.FeverTime > kFeverSlowdownTime;
}

float SpeedForFever(float normalSpeed, float feverSpeed, const game::Player& player) {
    return InFastFever(player) ? feverSpeed : normalSpeed;
}

float SpeedForFeverAndLife(float normalSpeed, float feverSpeed, const game::Player& player) {
    // Tested first, so a chicken that dies during a Fever phase still stops the world.
    if (player.life <= 0) return 0;
    return SpeedForFever(normalSpeed, feverSpeed, player);
}

float SpeedForFeverFlag(float normalSpeed, float feverSpeed, const game::Player& player) {
    return player.FeverAble ? feverSpeed : normalSpeed;
}

}  // namespace game::play_rules

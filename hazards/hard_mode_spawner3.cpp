/*
 * Drops meteors from four places, with a drawn number choosing the place and the clock choosing
 * the phase. Update settles the phase first, then drops if the gate is open, the delay has run out
 * and the number belongs to that phase. Each operation hands Drop a template, a place and the
 * phase's delay. The fever-end pause runs last, so what it changes counts from the next frame.
 */
#include "hazards/hard_mode_spawner3.h"

#include "platform/random.h"
#include "platform/time.h"
#include "player/player.h"
#include "run/countdown.h"

namespace game {

void HardModeSpawner3::Reflect(sky::TypeBuilder<HardModeSpawner3>& t) {
    SKY_FIELDS(t, Player, Countdown, ChickenMetror, DeathMetror);
    ReflectSwitches(t);
    SKY_FIELDS(t, A, B, C, D);
    ReflectTimers(t);
    SKY_FIELDS(t, ChangeTime, SpawnNumber);
    SKY_OPS(t,
        SpawnMetror, SpawnMetror2, SpawnMetror3, SpawnMetror4, SpawnMetror5, SpawnMetror6, SpawnMetror7,
        SpawnMetror8, SpawnMetror9, SpawnMetror10, SpawnMetror11, SpawnMetror12, DeathMetror1, DeathMetror2,
        DeathMetror3, DeathMetror4);
}

void HardModeSpawner3::Update() {
    const float dt = sky::Time::deltaTime();
    SpawnDelay -= dt;
    ChangeTime += dt;
    // The upper bound is exclusive, so this draws 1 to 11.
    SpawnNumber = sky::Random::Range(1, 12);
    // With either switch off the countdown test is skipped and ObstacleSpawnAble keeps its value;
    // it is not cleared here.
    if (ObstacleSpawnOK && ObstacleSpawnAble2)
        CountdownTest(ObstacleSpawnAble);
    if (ChangeTime < 20) A = true;
    // The steps must stay in rising order, since each one clears the flag the step before it has
    // just set: at 70 s, B goes on here and off again on the next line, leaving C.
    if (ChangeTime >= 20) { A = false; B = true; }
    if (ChangeTime >= 60) { B = false; C = true; }
    if (ChangeTime >= 150) { C = false; D = true; }

    if (ObstacleSpawnAble && SpawnDelay <= 0) {
        // A number outside the phase's range drops nothing; the next frame draws again.
        if (A) {
            if (SpawnNumber == 1) SpawnMetror();
            if (SpawnNumber == 2) SpawnMetror2();
            if (SpawnNumber == 3) SpawnMetror3();
            if (SpawnNumber == 4) SpawnMetror4();
        }
        if (B) {
            if (SpawnNumber == 5) SpawnMetror5();
            if (SpawnNumber == 6) SpawnMetror6();
            if (SpawnNumber == 7) SpawnMetror7();
            if (SpawnNumber == 8) SpawnMetror8();
        }
        if (C) {
            if (SpawnNumber == 9) SpawnMetror9();
            if (SpawnNumber == 10) SpawnMetror10();
            if (SpawnNumber == 11) SpawnMetror11();
            if (SpawnNumber == 12) SpawnMetror12();
        }
        // Uses the same numbers as phase C, so a 10 means kDrops[1] in both, with only the
        // template and delay changed.
        if (D) {
            if (SpawnNumber == 9) DeathMetror1();
            if (SpawnNumber == 10) DeathMetror2();
            if (SpawnNumber == 11) DeathMetror3();
            if (SpawnNumber == 12) DeathMetror4();
        }
    }
    PauseAroundFeverEnd();
}

// The places repeat every four operations: SpawnMetror2, 6 and 10 all use kDrops[1], with delays
// of 4.5, 2.5 and 2 seconds.
void HardModeSpawner3::SpawnMetror() { Drop(ChickenMetror, kDrops[0], 4.5f); }
void HardModeSpawner3::SpawnMetror2() { Drop(ChickenMetror, kDrops[1], 4.5f); }
void HardModeSpawner3::SpawnMetror3() { Drop(ChickenMetror, kDrops[2], 4.5f); }
void HardModeSpawner3::SpawnMetror4() { Drop(ChickenMetror, kDrops[3], 4.5f); }
void HardModeSpawner3::SpawnMetror5() { Drop(ChickenMetror, kDrops[0], 2.5f); }
void HardModeSpawner3::SpawnMetror6() { Drop(ChickenMetror, kDrops[1], 2.5f); }
void HardModeSpawner3::SpawnMetror7() { Drop(ChickenMetror, kDrops[2], 2.5f); }
void HardModeSpawner3::SpawnMetror8() { Drop(ChickenMetror, kDrops[3], 2.5f); }
void HardModeSpawner3::SpawnMetror9() { Drop(ChickenMetror, kDrops[0], 2); }
void HardModeSpawner3::SpawnMetror10() { Drop(ChickenMetror, kDrops[1], 2); }
void HardModeSpawner3::SpawnMetror11() { Drop(ChickenMetror, kDrops[2], 2); }
void HardModeSpawner3::SpawnMetror12() { Drop(ChickenMetror, kDrops[3], 2); }
void HardModeSpawner3::DeathMetror1() { Drop(DeathMetror, kDrops[0], 1); }
void HardModeSpawner3::DeathMetror2() { Drop(DeathMetror, kDrops[1], 1); }
void HardModeSpawner3::DeathMetror3() { Drop(DeathMetror, kDrops[2], 1); }
void HardModeSpawner3::DeathMetror4() { Drop(DeathMetror, kDrops[3], 1); }

}  // namespace game

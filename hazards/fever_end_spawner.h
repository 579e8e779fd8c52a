// What the six spawners that pause around the end of a Fever phase share (ObstacleSpawner,
// ObstacleSpawner2, EnemySpawner, HardModeSpawner, HardModeSpawner2, HardModeSpawner3): the
// chicken and the countdown they read, the start latch, the fever-end latch, and the two rules
// run on them. Two of the three families among them also share their permission fields:
// ObstacleSpawnerBase (a start permission and a fever-end permission of their own) and
// MeteorSpawnerBase (one permission for both, and the meteor drops). Each spawner lists every
// field, inherited ones included, in its own Reflect, in its own order.
#pragma once
#include "hazards/runtime_copies.h"
#include "platform/object.h"
#include "platform/reflect.h"
#include "platform/scenes.h"
#include "run/run_fwd.h"

namespace game {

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

// ObstacleSpawner and HardModeSpawner2: SpawnOK is the start permission (the countdown test
// grants it when SpawnOK2 enables the test), ObstacleSpawnAble the fever-end permission.
class ObstacleSpawnerBase : public FeverEndSpawner {
public:
    bool SpawnOK = false;
    bool SpawnOK2 = false;  // enables the countdown test
    bool ObstacleSpawnAble = false;
    float SpawnDelayFever = 5;
    float SpawnDelayFeverTime = 0;  // kept for the scenes; nothing reads it

    static constexpr float kFeverReload = 5;

    // Set-up: the fever-end permission given, the pause off.
    void Start() override;

protected:
    // The frame's first step: the countdown test, when enabled.
    void TestCountdown();
    // The frame's last step: the fever-end pause on ObstacleSpawnAble.
    void PauseAroundFeverEnd();

    // The fields up to the drawn number, in the order both spawners list them.
    template <class S>
    static void ReflectPermissions(sky::TypeBuilder<S>& t) {
        SKY_FIELDS(t,
            Player, Countdown, GameStart, SpawnOK, SpawnOK2, ObstacleSpawnAble, SpawnDelayFever,
            SpawnDelayFeverTime, FeverEnd, SpawnNumber);
    }

    int SpawnNumber = 0;  // the number drawn this frame
};

// The meteor spawners with one permission for starting and for the fever-end pause
// (ObstacleSpawner2, HardModeSpawner3), and NormalModeSpawner, which has the same fields but
// neither waits for the countdown nor pauses. ObstacleSpawnOK is the master switch and
// ObstacleSpawnAble2 enables the countdown test, where a spawner reads them.
class MeteorSpawnerBase : public FeverEndSpawner {
public:
    sky::TemplateRef ChickenMetror;
    bool ObstacleSpawnAble = false;
    bool ObstacleSpawnAble2 = false;
    bool ObstacleSpawnOK = false;
    float SpawnDelayFever = 5;
    float SpawnDelayFeverTime = 0;  // kept for the scenes; nothing reads it
    float SpawnDelay = 1;           // time until the next drop

    static constexpr float kFeverReload = 5;
    // The four places meteors drop from, top right of the view.
    static constexpr sky::Vec3 kDrops[4] = {{-12, 9, 1}, {-13, 6, 1}, {-13, 3, 1}, {-15, 10, 1}};

    // Set-up: both latches off, the permission given.
    void Start() override;

protected:
    // A copy of `t` (when there is one) at `at`; the delay is reloaded either way.
    void Drop(const sky::TemplateRef& t, sky::Vec3 at, float reload);
    // The frame's last step: the fever-end pause on ObstacleSpawnAble.
    void PauseAroundFeverEnd();

    // The runs of fields all three list alike.
    template <class S>
    static void ReflectSwitches(sky::TypeBuilder<S>& t) {
        SKY_FIELDS(t, GameStart, ObstacleSpawnAble, ObstacleSpawnAble2, ObstacleSpawnOK);
    }
    template <class S>
    static void ReflectTimers(sky::TypeBuilder<S>& t) {
        SKY_FIELDS(t, SpawnDelayFever, SpawnDelayFeverTime, FeverEnd, SpawnDelay);
    }

private:
    RuntimeCopies copies_;  // not a field: the scene never sets it
};

}  // namespace game

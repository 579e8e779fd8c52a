/*
 * Applies a start rule and a fever-end rule to permission flags owned by the spawners that derive
 * from these classes. When the pause runs as the last step of a frame, the permission it leaves
 * behind governs the next frame's spawning.
 */
#include "hazards/fever_end_spawner.h"

#include "platform/time.h"
#include "player/player.h"
#include "run/countdown.h"
#include "run/play_rules.h"

namespace game {

namespace {
// The pause takes hold once this much of a Fever phase is left.
constexpr float kFeverEndTime = 2;
}  // namespace

void FeverEndSpawner::CountdownTest(bool& permission, bool mayStart) {
    play_rules::CountdownTest(permission, GameStart, Countdown.get(), mayStart);
}

void FeverEndSpawner::FeverEndPause(bool& permission, float& timer, float reload) {
    const game::Player* player = Player.get();
    // The latch keeps the pause going even if the player goes missing or Fever time rises again
    // before the timer is out.
    if (player && player->FeverTime <= kFeverEndTime) FeverEnd = true;
    if (FeverEnd) {
        permission = false;
        timer -= sky::Time::deltaTime();
        if (timer <= 0) {
            FeverEnd = false;
            timer = reload;
        }
    }
    // Permission returns in the same call that ends the pause. The life test must stay below this
    // line, or a lost run would be granted permission again.
    if (!FeverEnd) permission = true;
    if (player && player->life <= 0) permission = false;
}

void ObstacleSpawnerBase::Start() {
    FeverEnd = false;
    ObstacleSpawnAble = true;
}

void ObstacleSpawnerBase::TestCountdown() {
    if (SpawnOK2) CountdownTest(SpawnOK);
}

void ObstacleSpawnerBase::PauseAroundFeverEnd() {
    FeverEndPause(ObstacleSpawnAble, SpawnDelayFever, kFeverReload);
}

void MeteorSpawnerBase::Start() {
    FeverEnd = false;
    GameStart = false;
    ObstacleSpawnAble = true;
}

void MeteorSpawnerBase::Drop(const sky::TemplateRef& t, sky::Vec3 at, float reload) {
    if (t) copies_.Make(t, at);
    // Reloading without a template too keeps an empty slot from being retried every frame.
    SpawnDelay = reload;
}

void MeteorSpawnerBase::PauseAroundFeverEnd() {
    FeverEndPause(ObstacleSpawnAble, SpawnDelayFever, kFeverReload);
}

}  // namespace game

/*
 * Exposes its settings to the scene and disposes of its pool when the application quits.
 */
#include "hazards/new_preset_spawner.h"

#include "player/player.h"
#include "run/countdown.h"
#include "run/pause_system.h"

namespace game {

void NewPresetSpawner::Reflect(sky::TypeBuilder<NewPresetSpawner>& t) {
    using S = NewPresetSpawner;
    t.field("Player", &S::Player)
     .field("Countdown", &S::Countdown)
     .field("PauseSystem", &S::PauseSystem)
     .field("PresetsMaxPool", &S::PresetsMaxPool)
     .field("Presets", &S::Presets)
     .field("SpawnOK", &S::SpawnOK)
     .field("SpawnOK2", &S::SpawnOK2)
     .field("SpawnOK3", &S::SpawnOK3)
     .field("CorutineOK", &S::CorutineOK);
}

void NewPresetSpawner::OnApplicationQuit() {
    // The table shows whether the pool was ever set up; without one, quitting leaves the pool
    // untouched.
    if (Mpool.table) Mpool.Dispose();
}

}  // namespace game

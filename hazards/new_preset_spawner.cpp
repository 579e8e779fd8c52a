/*
 * Disposes of the pool on quit only if its table is set, so a pool without one is left alone.
 */
#include "hazards/new_preset_spawner.h"

#include "player/player.h"
#include "run/countdown.h"
#include "run/pause_system.h"

namespace game {

void NewPresetSpawner::Reflect(sky::TypeBuilder<NewPresetSpawner>& t) {
    SKY_FIELDS(t,
        Player, Countdown, PauseSystem, PresetsMaxPool, Presets, SpawnOK, SpawnOK2, SpawnOK3, CorutineOK);
}

void NewPresetSpawner::OnApplicationQuit() {
    if (Mpool.table) Mpool.Dispose();
}

}  // namespace game

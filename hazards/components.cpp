/*
 * Ties each hazard component class to a text name in a registry that the caller owns. The single
 * function is a flat run of add calls that reads nothing back and keeps no state of its own. Each
 * name is spelled like its class without the namespace, but it is a separate literal, so renaming
 * a class leaves its registered name as it was.
 */
#include "hazards/components.h"

#include "hazards/enemy.h"
#include "hazards/enemy2.h"
#include "hazards/enemy2_distance.h"
#include "hazards/enemy_preset_mover.h"
#include "hazards/enemy_spawner.h"
#include "hazards/hard_mode_changer.h"
#include "hazards/hard_mode_spawner.h"
#include "hazards/hard_mode_spawner2.h"
#include "hazards/hard_mode_spawner3.h"
#include "hazards/hit_effect_remover.h"
#include "hazards/moving_object.h"
#include "hazards/moving_object2.h"
#include "hazards/new_hard_mode_spawner.h"
#include "hazards/new_hard_mode_spawner2.h"
#include "hazards/new_hard_mode_spawner3.h"
#include "hazards/new_meteor_spawner.h"
#include "hazards/new_preset_spawner.h"
#include "hazards/normal_mode_spawner.h"
#include "hazards/object_deleter.h"
#include "hazards/obstacle_spawner.h"
#include "hazards/obstacle_spawner2.h"
#include "hazards/preset_deleter.h"
#include "hazards/preset_mover.h"
#include "hazards/preset_spawner.h"
#include "hazards/start_cloud.h"
#include "platform/reflect.h"

namespace sky {

// A new hazard component needs both its include above and its own line here. The shared spawner
// bases, FeverEndSpawner, ObstacleSpawnerBase and MeteorSpawnerBase, have no line, because only
// the concrete spawners built on them are registered. Change a class name freely, but treat the
// quoted name as data that other places may look up.
void RegisterHazardComponents(Registry& r) {
    r.add<game::MovingObject>("MovingObject");
    r.add<game::MovingObject2>("MovingObject2");
    r.add<game::Enemy>("Enemy");
    r.add<game::Enemy2>("Enemy2");
    r.add<game::Enemy2Distance>("Enemy2Distance");
    r.add<game::ObjectDeleter>("ObjectDeleter");
    r.add<game::ObstacleSpawner>("ObstacleSpawner");
    r.add<game::ObstacleSpawner2>("ObstacleSpawner2");
    r.add<game::EnemySpawner>("EnemySpawner");
    r.add<game::NormalModeSpawner>("NormalModeSpawner");
    r.add<game::NewMeteorSpawner>("NewMeteorSpawner");
    r.add<game::PresetSpawner>("PresetSpawner");
    r.add<game::PresetMover>("PresetMover");
    r.add<game::EnemyPresetMover>("EnemyPresetMover");
    r.add<game::PresetDeleter>("PresetDeleter");
    r.add<game::NewPresetSpawner>("NewPresetSpawner");
    r.add<game::HardModeSpawner>("HardModeSpawner");
    r.add<game::HardModeSpawner2>("HardModeSpawner2");
    r.add<game::HardModeSpawner3>("HardModeSpawner3");
    r.add<game::HardModeChanger>("HardModeChanger");
    r.add<game::NewHardModeSpawner>("NewHardModeSpawner");
    r.add<game::NewHardModeSpawner2>("NewHardModeSpawner2");
    r.add<game::NewHardModeSpawner3>("NewHardModeSpawner3");
    r.add<game::HitEffectRemover>("HitEffectRemover");
    r.add<game::StartCloud>("StartCloud");
}

}  // namespace sky

// How fast the city comes at the chicken on the Hard and hidden stages, in units a second: the
// speed outside the Fever speed and during it, for the movers that share them. A mover with a
// pace of its own (an enemy, a crow, the Easy stage's buildings) keeps it beside its rules.
#pragma once

namespace game::stage_tuning {

struct Speeds {
    float normal;  // a mover's NormalSpeed
    float fever;   // its FeverSpeed
};

// The Hard stage's buildings (MovingObject) and pick-ups (MovingItem).
inline constexpr Speeds kHardBuildings{4.75f, 14.25f};
// The city itself on the Hard stage: its backdrop (NewBGChanger), meteors (NewMeteorSpawner) and
// presets (PresetMover, HardModeChanger); and the hidden stage's pick-ups (MovingItem).
inline constexpr Speeds kHardCity{5.f, 15.f};

}  // namespace game::stage_tuning

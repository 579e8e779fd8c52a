/*
 * Shows the chosen sections when an object tagged Player enters the trigger, pairing flags with
 * section references by their position in two tables.
 */
#include "hazards/preset_spawner.h"

#include "player/player.h"
#include "run/countdown.h"
#include "run/pause_system.h"
#include "run/play_rules.h"

namespace game {

void PresetSpawner::Reflect(sky::TypeBuilder<PresetSpawner>& t) {
    SKY_FIELDS(t,
        Player, Countdown, PauseSystem, DelayTime, DealyOK, movespeed, NormalSpeed, FeverSpeed, movespeed3,
        GameStart, Preset1, Preset2, Preset3, Preset4, Preset5, Preset6, Preset7, Preset8, Preset9, Preset10,
        Preset11, Preset12, Preset13, Preset14, Preset15, Preset16, Preset17, Preset18, PresetA, PresetB,
        PresetC, PresetD, PresetE, PresetF, PresetG, PresetH, PresetI, PresetJ, PresetK, PresetL, PresetM,
        PresetN, PresetO, PresetP, PresetQ, PresetR);
}

void PresetSpawner::Start() { GameStart = false; }

void PresetSpawner::OnTriggerEnter2D(sky::GameObject& other) {
    if (!other.CompareTag("Player")) return;
    // Both tables must keep the same order: index 0 pairs Preset1 with PresetA, and index 17 pairs
    // Preset18 with PresetR. They are built on each entry, so flags changed during play are
    // respected.
    const bool flags[kSections] = {Preset1,  Preset2,  Preset3,  Preset4,  Preset5,  Preset6,
                                   Preset7,  Preset8,  Preset9,  Preset10, Preset11, Preset12,
                                   Preset13, Preset14, Preset15, Preset16, Preset17, Preset18};
    const sky::ObjectRef sections[kSections] = {PresetA, PresetB, PresetC, PresetD, PresetE, PresetF,
                                                PresetG, PresetH, PresetI, PresetJ, PresetK, PresetL,
                                                PresetM, PresetN, PresetO, PresetP, PresetQ, PresetR};
    // A section whose flag is off is left as it is, not hidden, so this trigger does not undo what
    // another has shown.
    for (int k = 0; k < kSections; ++k)
        if (flags[k]) play_rules::Show(sections[k], true);
}

}  // namespace game

/*
 * Reacts to the player entering the trigger by showing each section whose flag is set. The flags
 * and sections are separate fields, so the handler gathers them into two lists and pairs them by
 * position. It does no work per frame and keeps no record of having run.
 */
#include "hazards/preset_spawner.h"

#include "player/player.h"
#include "run/countdown.h"
#include "run/pause_system.h"
#include "run/play_rules.h"

namespace game {

void PresetSpawner::Reflect(sky::TypeBuilder<PresetSpawner>& t) {
    using S = PresetSpawner;
    t.field("Player", &S::Player)
     .field("Countdown", &S::Countdown)
     .field("PauseSystem", &S::PauseSystem)
     .field("DelayTime", &S::DelayTime)
     .field("DealyOK", &S::DealyOK)
     .field("movespeed", &S::movespeed)
     .field("NormalSpeed", &S::NormalSpeed)
     .field("FeverSpeed", &S::FeverSpeed)
     .field("movespeed3", &S::movespeed3)
     .field("GameStart", &S::GameStart)
     .field("Preset1", &S::Preset1).field("Preset2", &S::Preset2).field("Preset3", &S::Preset3)
     .field("Preset4", &S::Preset4).field("Preset5", &S::Preset5).field("Preset6", &S::Preset6)
     .field("Preset7", &S::Preset7).field("Preset8", &S::Preset8).field("Preset9", &S::Preset9)
     .field("Preset10", &S::Preset10).field("Preset11", &S::Preset11).field("Preset12", &S::Preset12)
     .field("Preset13", &S::Preset13).field("Preset14", &S::Preset14).field("Preset15", &S::Preset15)
     .field("Preset16", &S::Preset16).field("Preset17", &S::Preset17).field("Preset18", &S::Preset18)
     .field("PresetA", &S::PresetA).field("PresetB", &S::PresetB).field("PresetC", &S::PresetC)
     .field("PresetD", &S::PresetD).field("PresetE", &S::PresetE).field("PresetF", &S::PresetF)
     .field("PresetG", &S::PresetG).field("PresetH", &S::PresetH).field("PresetI", &S::PresetI)
     .field("PresetJ", &S::PresetJ).field("PresetK", &S::PresetK).field("PresetL", &S::PresetL)
     .field("PresetM", &S::PresetM).field("PresetN", &S::PresetN).field("PresetO", &S::PresetO)
     .field("PresetP", &S::PresetP).field("PresetQ", &S::PresetQ).field("PresetR", &S::PresetR);
}

void PresetSpawner::Start() { GameStart = false; }

void PresetSpawner::OnTriggerEnter2D(sky::GameObject& other) {
    if (!other.CompareTag("Player")) return;
    // Position is the only link between the lists: Preset1 goes with PresetA and Preset18 with
    // PresetR. A new pair needs the same index in both lists, a larger kSections and its own
    // entries in Reflect. If kSections grows alone, C++ fills the missing flags with false.
    const bool flags[kSections] = {Preset1,  Preset2,  Preset3,  Preset4,  Preset5,  Preset6,
                                   Preset7,  Preset8,  Preset9,  Preset10, Preset11, Preset12,
                                   Preset13, Preset14, Preset15, Preset16, Preset17, Preset18};
    const sky::ObjectRef sections[kSections] = {PresetA, PresetB, PresetC, PresetD, PresetE, PresetF,
                                                PresetG, PresetH, PresetI, PresetJ, PresetK, PresetL,
                                                PresetM, PresetN, PresetO, PresetP, PresetQ, PresetR};
    // With Preset3 and Preset5 set, k = 2 and k = 4 show PresetC and PresetE. A clear flag leaves
    // its section as it is and does not hide it.
    for (int k = 0; k < kSections; ++k)
        if (flags[k]) play_rules::Show(sections[k], true);
}

}  // namespace game

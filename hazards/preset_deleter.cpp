/*
 * Waits for the player to enter the trigger and then destroys one or both fixed groups of
 * sections, as two scene flags direct. Nothing is remembered between entries, so a later entry
 * runs through the same groups again.
 */
#include "hazards/preset_deleter.h"

namespace game {

void PresetDeleter::Reflect(sky::TypeBuilder<PresetDeleter>& t) {
    using S = PresetDeleter;
    t.field("PresetA", &S::PresetA).field("PresetB", &S::PresetB).field("PresetC", &S::PresetC)
     .field("PresetD", &S::PresetD).field("PresetE", &S::PresetE).field("PresetF", &S::PresetF)
     .field("PresetG", &S::PresetG).field("PresetH", &S::PresetH).field("PresetI", &S::PresetI)
     .field("PresetJ", &S::PresetJ).field("PresetK", &S::PresetK).field("PresetL", &S::PresetL)
     .field("PresetM", &S::PresetM).field("PresetN", &S::PresetN)
     .field("EasyEnd", &S::EasyEnd)
     .field("NormalEnd", &S::NormalEnd);
}

void PresetDeleter::OnTriggerEnter2D(sky::GameObject& other) {
    if (!other.CompareTag("Player")) return;
    // Destroying an already destroyed or missing section is a no-op: the handle reads empty.
    if (EasyEnd)
        for (auto* s : {&PresetA, &PresetB, &PresetC, &PresetD, &PresetE, &PresetF, &PresetG})
            if (s->get()) sky::Objects::Destroy(*s);
    // This is a separate test, not an else: with both flags set, one touch clears up to thirteen
    // sections.
    if (NormalEnd)
        for (auto* s : {&PresetI, &PresetJ, &PresetK, &PresetL, &PresetM, &PresetN})
            if (s->get()) sky::Objects::Destroy(*s);
}

}  // namespace game

#include "hazards/preset_deleter.h"

namespace game {

void PresetDeleter::Reflect(sky::TypeBuilder<PresetDeleter>& t) {
    SKY_FIELDS(t,
        PresetA, PresetB, PresetC, PresetD, PresetE, PresetF, PresetG, PresetH, PresetI, PresetJ, PresetK,
        PresetL, PresetM, PresetN, EasyEnd, NormalEnd);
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

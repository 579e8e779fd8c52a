/*
 * Two routes, the age limit and an outside call, end in one guarded destroy.
 */
#include "hazards/hit_effect_remover.h"

#include "platform/time.h"

namespace game {

void HitEffectRemover::Update() {
    Age += sky::Time::deltaTime();
    if (MaxLifetime > 0 && Age >= MaxLifetime) Remove();
}

void HitEffectRemover::Remove() {
    // Both routes can reach this for the same object, so one already destroyed is left alone.
    if (!gameObject().destroyed()) sky::Objects::Destroy(object());
}

}  // namespace game

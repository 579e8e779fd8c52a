/*
 * Counts the life time down and destroys its object at zero or below.
 */
#include "scenery/effect_time.h"

#include "platform/time.h"

namespace game {

void EffectTime::Update() {
    EffectLifeTime -= sky::Time::deltaTime();
    if (EffectLifeTime <= 0) sky::Objects::Destroy(object());
}

}  // namespace game

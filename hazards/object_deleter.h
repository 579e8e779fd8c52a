// A trigger volume that switches off every hazard and pick-up that enters it. Deadly enemies
// pass through. Switching off does not give a pooled copy back; its spawner does that later.
#pragma once
#include "platform/object.h"
#include "platform/reflect.h"

namespace game {

class ObjectDeleter : public sky::Component {
public:
    void OnTriggerEnter2D(sky::GameObject& other) override;

    static void Reflect(sky::TypeBuilder<ObjectDeleter>& t) { (void)t; }
};

}  // namespace game

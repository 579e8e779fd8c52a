// Marks the chicken's Fever look in the scene; the look itself is switched by the controller.
#pragma once
#include "platform/object.h"
#include "platform/reflect.h"

namespace game {

class PlayerFeverSprite : public sky::Component {
public:
    static void Reflect(sky::TypeBuilder<PlayerFeverSprite>&) {}
};

}  // namespace game

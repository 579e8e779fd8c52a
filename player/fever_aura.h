// A yellow-green aura whose opacity rises in steps as the Fever gauge fills and vanishes once
// the Fever control is on offer. Below the first step it keeps whatever opacity it had.
#pragma once
#include "platform/object.h"
#include "platform/reflect.h"

namespace game {

class Player;

class FeverAura : public sky::Component {
public:
    sky::Ref<game::Player> Player;
    float AlphaLevel = 0;

    void Update() override;

    // Out of line: player/player.h is needed to read the controller.
    static void Reflect(sky::TypeBuilder<FeverAura>& t);
};

}  // namespace game

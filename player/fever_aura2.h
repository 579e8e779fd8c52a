// The aura shown around the chicken while the Fever control is on offer (gauge at 800).
#pragma once
#include "platform/object.h"
#include "platform/reflect.h"

namespace game {

class Player;

class FeverAura2 : public sky::Component {
public:
    sky::Ref<game::Player> Player;  // found at start on "Player Character"
    sky::ObjectRef Aura;

    void Start() override;
    void Update() override;

    // Out of line: player/player.h is needed to read the controller.
    static void Reflect(sky::TypeBuilder<FeverAura2>& t);
};

}  // namespace game

// Rides on the chicken's smoke puff; it only knows the chicken, which the puff's animation
// events may consult.
#pragma once
#include "platform/object.h"
#include "platform/reflect.h"

namespace game {

class Player;

class PlayerPoofAni : public sky::Component {
public:
    sky::Ref<game::Player> Player;  // found at start on "Player Character"

    void Start() override;

    // Out of line: player/player.h is needed to name the controller's type.
    static void Reflect(sky::TypeBuilder<PlayerPoofAni>& t);
};

}  // namespace game

// Shows the lives a hit or a fall took, beside the HUD's life count: "-1" for a hit, "-3" for a
// fall that ends the run at once, rising and fading while the life icon blinks, so the count
// never drops without the player seeing it go.
#pragma once
#include "platform/object.h"
#include "platform/reflect.h"
#include "platform/ui.h"

namespace game {

class Player;

class LifeLossMark : public sky::Component {
public:
    sky::Ref<game::Player> Player;
    sky::Ref<sky::Text> Mark;   // its object is shown while the mark runs
    sky::Ref<sky::Image> Icon;  // the life icon that blinks meanwhile
    float ShowTime = 1.6f;      // seconds the mark stays
    float Rise = 36;            // canvas pixels it rises over that time

    void Update() override;

    // Out of line: player/player.h is needed to read the controller.
    static void Reflect(sky::TypeBuilder<LifeLossMark>& t);

private:
    bool seen_ = false;  // the life has been read once (the controller sets it at its start)
    float lastLife_ = 0;
    float left_ = 0;     // seconds the running mark has left; 0 when idle
    sky::Vec3 home_{};   // the mark's place when it starts
    sky::Color colour_{};
};

}  // namespace game

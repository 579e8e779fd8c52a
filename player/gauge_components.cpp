/*
 * Adds the gauge and effect component types to the registry it is given and keeps no state of its
 * own. RegisterPlayerComponents calls it as its last step, so a caller of that function must not
 * expect to call this one as well.
 */
#include "player/gauge_components.h"

#include "platform/reflect.h"
#include "player/fever_aura.h"
#include "player/fever_aura2.h"
#include "player/fever_meter.h"
#include "player/following_life_bar.h"
#include "player/life_gauge_rotate.h"
#include "player/life_loss_mark.h"
#include "player/low_stamina_warning.h"
#include "player/player_fever_sprite.h"
#include "player/player_life_bar.h"
#include "player/player_poof_ani.h"

namespace sky {

// A new gauge type needs its header included above and a line here; the strings repeat the class
// names without their namespace.
void RegisterPlayerGaugeComponents(Registry& r) {
    r.add<game::PlayerLifeBar>("PlayerLifeBar");
    r.add<game::FollowingLifeBar>("FollowingLifeBar");
    r.add<game::LifeGaugeRotate>("LifeGaugeRotate");
    r.add<game::FeverAura>("FeverAura");
    r.add<game::FeverAura2>("FeverAura2");
    r.add<game::PlayerFeverSprite>("PlayerFeverSprite");
    r.add<game::PlayerPoofAni>("PlayerPoofAni");
    r.add<game::FeverMeter>("FeverMeter");
    r.add<game::LifeLossMark>("LifeLossMark");
    r.add<game::LowStaminaWarning>("LowStaminaWarning");
}

}  // namespace sky

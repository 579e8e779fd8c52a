/*
 * Registers the run control components under the type names that FindIfEmpty passes when it
 * searches by component.
 */
#include "run/components.h"

#include "platform/reflect.h"
#include "run/countdown.h"
#include "run/game_maneger.h"
#include "run/pause_system.h"

namespace sky {

void RegisterRunComponents(Registry& r) {
    r.add<game::GameManeger>("GameManeger");
    r.add<game::Countdown>("Countdown");
    r.add<game::PauseSystem>("PauseSystem");
}

}  // namespace sky

#include "player/gauge_components.h"

#include "platform/reflect.h"

namespace sky {

void RegisterPlayerGaugeComponents(Registry& r) {
    (void)r;
}

}  // namespace sky

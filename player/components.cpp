#include "player/components.h"

#include "platform/reflect.h"
#include "player/gauge_components.h"

namespace sky {

void RegisterPlayerComponents(Registry& r) {
    RegisterPlayerGaugeComponents(r);
}

}  // namespace sky

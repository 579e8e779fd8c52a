#include "pickups/components.h"

#include "platform/reflect.h"

namespace sky {

void RegisterPickupComponents(Registry& r) {
    (void)r;
}

}  // namespace sky

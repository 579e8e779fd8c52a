#include "hazards/components.h"

#include "platform/reflect.h"

namespace sky {

void RegisterHazardComponents(Registry& r) {
    (void)r;
}

}  // namespace sky

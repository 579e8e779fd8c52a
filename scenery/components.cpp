#include "scenery/components.h"

#include "platform/reflect.h"

namespace sky {

void RegisterSceneryComponents(Registry& r) {
    (void)r;
}

}  // namespace sky

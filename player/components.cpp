#include "player/components.h"

#include "platform/reflect.h"

namespace sky {

void RegisterPlayerComponents(Registry& r) {
    (void)r;
}

}  // namespace sky

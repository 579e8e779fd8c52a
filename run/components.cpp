#include "run/components.h"

#include "platform/reflect.h"

namespace sky {

void RegisterRunComponents(Registry& r) {
    (void)r;
}

}  // namespace sky

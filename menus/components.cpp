#include "menus/components.h"

#include "platform/reflect.h"

namespace sky {

void RegisterMenuComponents(Registry& r) {
    (void)r;
}

}  // namespace sky

#include "menus/components.h"

#include "menus/scene_changer.h"
#include "platform/reflect.h"

namespace sky {

void RegisterMenuComponents(Registry& r) {
    r.add<game::SceneChanger>("SceneChanger");
}

}  // namespace sky

// Registration of the menus/ components (main menu, result screens, scene changer, cut scene, ending).
#pragma once

namespace sky {

class Registry;

void RegisterMenuComponents(Registry& r);
}  // namespace sky

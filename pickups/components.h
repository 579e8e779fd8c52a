// Registration of the pickups/ components (object pool, item spawner, pick-ups, score displays).
#pragma once

namespace sky {

class Registry;

void RegisterPickupComponents(Registry& r);
}  // namespace sky

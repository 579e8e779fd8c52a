// Registration of the hazards/ components (movers, spawners, preset sections, stage changer).
#pragma once

namespace sky {

class Registry;

void RegisterHazardComponents(Registry& r);
}  // namespace sky

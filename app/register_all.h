// One call that makes every component type known to a registry: the platform's own and
// those of each game subsystem.
#pragma once

namespace sky {
class Registry;
void RegisterAllComponents(Registry& r);
}  // namespace sky

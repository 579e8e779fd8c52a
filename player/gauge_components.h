// Registration of the chicken's gauge and effect displays (life bars, Fever auras, gauge pieces).
#pragma once

namespace sky {
class Registry;
void RegisterPlayerGaugeComponents(Registry& r);
}  // namespace sky

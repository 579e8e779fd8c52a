// Registration of the player/ components (the chicken: controller, contacts, gauges, Fever, cameras).
#pragma once

namespace sky {

class Registry;

void RegisterPlayerComponents(Registry& r);
}  // namespace sky

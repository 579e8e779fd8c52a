// Registration of the run/ components (run control: game manager, countdown, pause).
#pragma once

namespace sky {

class Registry;

void RegisterRunComponents(Registry& r);
}  // namespace sky

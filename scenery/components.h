// Registration of the scenery/ components (backgrounds, stage gates, music and sound).
#pragma once

namespace sky {

class Registry;

void RegisterSceneryComponents(Registry& r);
}  // namespace sky

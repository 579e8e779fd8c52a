// Registration of the achievements/ components (counters, unlocking, achievements panel, sign-in).
#pragma once

namespace sky {

class Registry;

void RegisterAchievementComponents(Registry& r);
}  // namespace sky

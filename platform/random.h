// The one seedable random generator of the game.
#pragma once
#include <cstdint>

namespace sky {

namespace Random {
// Integer in [lo, hi): the upper bound is excluded (lo when hi <= lo).
int Range(int lo, int hi);
// Real in [lo, hi]: both bounds included.
float Range(float lo, float hi);
void Seed(uint64_t seed);
}  // namespace Random

}  // namespace sky

// Adding one to a play counter. The counters start from stored totals, which may already be at
// the top of an int: they stop there rather than wrap round to a negative total.
#pragma once
#include <limits>

namespace game {

inline void CountUp(int& counter) {
    if (counter < std::numeric_limits<int>::max()) ++counter;
}

}  // namespace game

// A hash of the whole game state: every object's name, tag, activity and transform, and every
// reflected field of every component. Two runs with the same seed and input hash the same.
#pragma once
#include <cstdint>

namespace sky {
class Engine;
uint64_t StateHash(Engine& e);
}  // namespace sky

// A hash of the simulation: every object's name, tag, activity and transform, every reflected
// field of every component, and the time scale. Nothing outside the engine (the autoplay pilot,
// a window) goes into it. Two runs with the same seed and input hash the same.
#pragma once
#include <cstdint>

namespace sky {
class Engine;
enum class HashScope {
    Everything,
    // The objects of the loaded scene and those made since, leaving out the ones that survive
    // scene loads (the holders of best scores, achievement progress and sign-in, which carry
    // the session before the scene): what a run recorded mid-session and the same run played
    // in a fresh engine have alike.
    Run,
};
uint64_t StateHash(Engine& e, HashScope scope = HashScope::Everything);
}  // namespace sky

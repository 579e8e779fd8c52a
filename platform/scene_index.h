// The game's scenes by index, as scene loads, --scene, recordings and the run rules name them,
// and the file under scenes/ that each index loads. Game code and the platform both read this.
#pragma once

namespace sky {

inline constexpr int kOpeningScene = 0;  // the opening cut scene
inline constexpr int kMenuScene = 1;
inline constexpr int kPlayScene = 2;  // a run: Easy, Normal or Hard
inline constexpr int kUFOScene = 3;   // the hidden stage
inline constexpr int kEndingScene = 4;
inline constexpr int kSceneCount = 5;

// scenes/<name>.json for each index.
inline constexpr const char* kSceneFiles[kSceneCount] = {"opening", "menu", "play", "ufo", "ending"};

constexpr bool IsSceneIndex(int index) { return index >= 0 && index < kSceneCount; }

}  // namespace sky

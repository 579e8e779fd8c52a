// The game's runs as a leaderboard service verifies them: the version of its rules, the modes a
// run is issued for, the stored values a run reads, and when a run has ended and how. The game
// records its runs with these rules (platform/headless/run_recorder.h) and the service's
// verifier replays them with the same ones (service/verifier.h).
#pragma once
#include "platform/headless/run_recorder.h"

namespace sky {

// The version of the game's rules. Raise it with every change that makes a recorded run play
// differently: a service verifies only the versions it knows, so a recording of other rules is
// refused instead of scored wrongly. tests/data/rules_version.txt pairs each version with the
// state hash of the determinism test, so a change of that hash without a new version fails.
inline constexpr int kRulesVersion = 6;

RunRules GameRunRules();

// The run's state in the engine's current scene (the game manager and the chicken's stage clear):
// ended once the run is lost, or once the world has stopped after the stage was cleared.
RunOutcome GameRunOutcome(Engine& engine);

}  // namespace sky

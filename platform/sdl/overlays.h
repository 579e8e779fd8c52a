// What the window draws over the game, in the game's own look: the games service's screens
// (its awards with the names and the progress the service was given, and its best scores) and
// the short notices of the window's keys (sound off, volumes, screenshots).
#pragma once
#include <string>

namespace sky {
class GamesService;
}

namespace sky::sdl {

class SceneRenderer;

// The overlay the service has up, if any ("achievements" or "leaderboard").
void DrawServiceOverlay(SceneRenderer& r, GamesService& service);
// A notice in a pill near the top, clear of the on-screen controls, fading with `alpha`.
void DrawNotice(SceneRenderer& r, const std::string& text, float alpha);

// "Unlocked 24 Dec 2026" for a report first made at `unixSeconds` (local time); "Unlocked"
// when the time is unknown.
std::string UnlockedOn(long long unixSeconds);

}  // namespace sky::sdl

// A read-only window into a running game for tests that drive the real program from outside
// (the browser test taps the page and reads back what happened). The browser build exports it
// to the page's script as Module._skyhen_probe.
#pragma once
#include <string>
#include <string_view>

namespace sky {

class Engine;

// One query, one line of JSON back:
//   "dump <items>"  what a headless script's `dump <items>` prints at this frame;
//   "rect <Object>" the object's on-screen control: {"x","y","w","h"} in canvas pixels, y up
//                   from the bottom-left, with "active" and "interactable" (for a Button).
// An unknown query or a path that names nothing gives {"error": "..."}.
std::string Probe(Engine& engine, std::string_view query);

}  // namespace sky

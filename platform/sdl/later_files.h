// Files that are not in the first download. A phone should not fetch every tune before the
// game starts: the browser build leaves the tunes out of its first package, and the page
// fetches one the first time the game asks for it (tools/web/app.js, Module.laterFile). Until it
// has arrived its voice plays silence, then the tune from its start. Other builds have every
// file from the start, and none comes later.
#pragma once
#include <filesystem>
#include <memory>
#include <string>

#include "platform/sdl/soft_mixer.h"

namespace sky::sdl {

// Where `kind`/`name``ext` (as Engine::FindAsset names it) will be once it has arrived, after
// asking the page to fetch it; empty when no such file comes later. Asking again for a file
// that is on its way or has arrived costs nothing; one whose fetch failed is fetched again.
std::filesystem::path LaterFile(const std::string& kind, const std::string& name, const std::string& ext);

// A voice's sound from a file that may still be on its way: silence until it has arrived, then
// what `open` makes of it, from its first frame. Always two channels (a mono file is spread to
// both, as the mixer plays mono), so it can stand in before the file says what it holds. It
// fails when the file arrived and cannot be opened.
using StreamOpener = std::unique_ptr<PcmStream> (*)(const std::string& path);
std::unique_ptr<PcmStream> StreamOnArrival(std::filesystem::path path, StreamOpener open);

}  // namespace sky::sdl

// The headless runner: a scene at a fixed 1/60 s step, driven by a script (platform/headless/
// script.h), printing what the script dumps as one JSON line per dump line. It also records a
// session's input and replays it.
#pragma once
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iosfwd>
#include <string>
#include <string_view>

#include "platform/headless/recording.h"

namespace sky {

class Engine;
struct Script;

struct HeadlessOptions {
    int scene = 0;
    std::filesystem::path sceneFile;  // when set, loaded (as `scene`) instead of the scene by index
    long frames = -1;                 // -1: until the last script line + 1, or 600 with no script
    std::filesystem::path script;
    std::filesystem::path record;
    // Its lines run before the script's within a frame. The seed and scene of its header are
    // the caller's to apply: the engine's seed is fixed when the engine is made.
    std::filesystem::path replay;
    // A recording already read, played as `replay` would be (which it replaces); the caller
    // keeps it alive for the run.
    const Script* replayScript = nullptr;
    // Renders the current frame to a PNG; empty when this build cannot render.
    std::function<bool(const std::string& file, std::string& error)> shot;
    // Runs at the start of every frame, before that frame's script lines (the autoplay pilot).
    std::function<void(Engine&)> beforeFrame;
    // Runs after every frame; false ends the session there.
    std::function<bool(Engine&)> afterFrame;
};

// Exit status: 0 done, 1 the scene did not load, 2 a script, replay or path error (one line on
// `err` naming file and line).
int RunHeadless(Engine& engine, const HeadlessOptions& options, std::ostream& out, std::ostream& err);

// Evaluates the items of a script's dump line ("@scene Player Character/Transform.position")
// against a running engine, between frames: the JSON line a dump would print at this frame, or
// "" with `error` set. Lets a live session (the browser page's test hook) be read with the
// same names a headless script uses.
std::string DumpNow(Engine& engine, std::string_view items, std::string& error);

// Writes a recording: the header line, then one line per input as it happens. The window
// backend writes the same format, so either kind of session replays headless. The file is
// written beside the target under a hidden name and renamed over it when the session finishes.
class Recorder {
public:
    Recorder() = default;
    Recorder(const Recorder&) = delete;
    Recorder& operator=(const Recorder&) = delete;
    ~Recorder();

    // Starts the file with "# skyhen recording seed=<seed> scene=<scene>".
    bool Open(const std::filesystem::path& file, uint64_t seed, int scene, std::string& error);
    // Starts the file with the header's line.
    bool Open(const std::filesystem::path& file, const RecordingHeader& header, std::string& error);
    bool isOpen() const { return out_.is_open(); }
    // Writes every input the engine is told of (Engine::ReportInput) at its frame, until Finish.
    void Listen(Engine& engine);
    // One input line: "<frame> <text>", e.g. Line(120, "press Jump Button").
    void Line(long frame, const std::string& text);
    // Ends the recording at `frames` frames: a "<frames> quit" line, so a replay stops there.
    void Finish(long frames);

private:
    void StopListening();
    std::ofstream out_;
    std::filesystem::path file_;
    std::filesystem::path temp_;  // written until Finish, then renamed to file_
    bool failed_ = false;
    Engine* listening_ = nullptr;
};

}  // namespace sky

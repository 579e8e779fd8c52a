// What a recording says about itself, in comment lines a script reader skips. A session
// recording starts with
//
//   # skyhen recording seed=<n> scene=<n>
//
// A run recording (one play of a play scene, from its load to its end: platform/headless/
// run_recorder.h) names, after those two, everything else that shapes the run, so that a fresh
// engine plays it the same way:
//
//   # skyhen recording seed=<n> scene=<n> mode=<mode> run=<id> rules=<n> clock=<s> timescale=<x>
//     store.<Key>=<n> ...                                          (all on the header's one line)
//
// (the mode it was issued for, the run's id, the version of the game's rules, the clock and time
// scale when the run began, and each stored value the run reads), and it ends with the mark of
// how the run ended, just before its quit line:
//
//   # skyhen run end frame=<n> score=<n> outcome=lost|cleared assisted=0|1
//   <n> quit
//
// Fields a reader does not know are skipped, so older readers replay newer recordings; a known
// field whose value does not fit is an error.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace sky {

// Longest run id and mode name a recording may carry, and how many stored values.
constexpr std::size_t kMaxRunIdLength = 64;
constexpr std::size_t kMaxModeLength = 16;
constexpr std::size_t kMaxStoredValues = 64;

struct RecordingHeader {
    std::optional<uint64_t> seed;
    std::optional<int> scene;
    // A run's own fields; all empty in a session recording.
    std::string mode;
    std::string run;
    std::optional<int> rules;
    std::optional<float> clock;
    std::optional<float> timeScale;
    std::vector<std::pair<std::string, int>> stored;  // in the order written

    bool isRun() const { return !run.empty(); }
    // The header line, without its "\n".
    std::string Line() const;
};

struct RunEndMark {
    long frame = 0;  // frames the run lasted: its quit line's frame
    int score = 0;
    std::string outcome;  // "lost" or "cleared"
    bool assisted = false;
};

// A run id or mode as a recording may carry it: letters, digits, '-' and '_' (a mode in
// lower case), not empty, not too long.
bool ValidRunId(std::string_view id);
bool ValidMode(std::string_view mode);
// A stored value's key: letters, digits and '_', at most 64 of them.
bool ValidStoredKey(std::string_view key);

// Reads a header comment ("# skyhen recording ..."). Returns false when `comment` is not one
// (nothing changes), true when it is; `error` is set when a field's value does not fit.
bool ReadRecordingHeader(std::string_view comment, RecordingHeader& out, std::string& error);
// The end mark of a run, as RunEndLine writes it; returns and errors as above.
bool ReadRunEndMark(std::string_view comment, RunEndMark& out, std::string& error);
std::string RunEndLine(const RunEndMark& mark);

}  // namespace sky

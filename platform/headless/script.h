// Scripts and recordings of the headless runner: one line per action,
//
//   <frame> call    <Object>/<Component>.<Operation> [<JSON argument>]
//   <frame> press   <Object>          <frame> release <Object>
//   <frame> key     <KeyName>
//   <frame> set     <Object>/<Component>.<field> <JSON value>
//   <frame> dump    <item> ...        items: <Object>/<Component>.<field>, <Object>,
//                                     @scene, @time, @settings, @sounds, @count <Tag>, @hash
//   <frame> shot    <file.png>
//   <frame> quit
//   <frame> dt      <seconds>         (recordings: a frame that did not last 1/60 s)
//   <frame> focus   lost|back         the application went to the background / came back
//
// `#` starts a comment line; blank lines are skipped; frames never go backwards and stay below
// kMaxScriptFrame. Object names may hold spaces: a path ends at its "/Component.member". A bare
// object in a dump line runs to the next @item or the end of the line, or is written in double
// quotes. A recording starts with "# skyhen recording seed=<n> scene=<n> ..." (platform/headless/
// recording.h has the header and the marks of a run). Files are read one
// line at a time, each line at most kMaxScriptLineBytes long; JSON values nest at most
// kMaxJsonDepth deep (platform/core/safe_input.h).
#pragma once
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/safe_input.h"
#include "platform/headless/recording.h"
#include "platform/input.h"

namespace sky {

// The last frame a script line may name: more than eighteen days of play at 60 frames a second.
constexpr long kMaxScriptFrame = 100'000'000;
// Items one dump line may ask for.
constexpr std::size_t kMaxDumpItems = 256;

enum class ScriptVerb { Call, Press, Release, Key, Set, Dump, Shot, Quit, Dt, Focus };

// "<Object>/<Component>.<member>"; object is a name, a path through parents, or "*".
struct ScriptPath {
    std::string object;
    std::string component;
    std::string member;
    std::string text;  // as written
};

struct DumpItem {
    enum Kind { Member, Object, Scene, Time, Settings, Sounds, Count, Hash };
    Kind kind = Member;
    std::string key;  // the key of the item in the output line: the item as written
    ScriptPath path;  // Member: the path; Object: path.object
    std::string tag;  // Count
};

struct ScriptLine {
    long frame = 0;
    std::string source;  // the file it came from, for messages
    int line = 0;        // 1-based
    ScriptVerb verb = ScriptVerb::Quit;
    std::string text;        // everything after the frame number, trimmed: what a recording keeps
    ScriptPath path;         // call, set; press/release use path.object
    nlohmann::json value;    // set: the value; call: the argument (null when none)
    bool hasValue = false;
    Key key = Key::Count;
    std::vector<DumpItem> items;
    std::string file;  // shot
    float dt = 0;
    bool focusLost = false;  // focus: lost (true) or back
};

struct Script {
    std::string name;  // as given on the command line, for messages
    std::vector<ScriptLine> lines;
    // From a recording's first line (seed and scene also in `header`).
    std::optional<uint64_t> seed;
    std::optional<int> scene;
    RecordingHeader header;
    std::optional<RunEndMark> end;  // a run recording's end mark

    // The frame of the last line, or -1 when there are none.
    long lastFrame() const { return lines.empty() ? -1 : lines.back().frame; }
};

// Turns the lines of one file into ScriptLines, in order; keeps the header and the frame order.
class ScriptParser {
public:
    explicit ScriptParser(std::string name) : name_(std::move(name)) {}
    // Parses line `lineNo` (1-based, without its "\n"). Returns false on an error, with `error`
    // set to "<name>:<line>: expected ..."; otherwise `has` says whether `out` holds a line (blank
    // lines and comments give none).
    bool Line(std::string_view raw, int lineNo, ScriptLine& out, bool& has, std::string& error);
    const std::optional<uint64_t>& seed() const { return header_.seed; }
    const std::optional<int>& scene() const { return header_.scene; }
    const RecordingHeader& header() const { return header_; }
    const std::optional<RunEndMark>& end() const { return end_; }
    const std::string& name() const { return name_; }

private:
    std::string name_;
    bool sawHeader_ = false;
    bool sawLine_ = false;
    long lastFrame_ = 0;
    RecordingHeader header_;
    std::optional<RunEndMark> end_;
};

// Reads a script or recording file one line at a time, parsing as it goes.
class ScriptReader {
public:
    bool Open(const std::filesystem::path& file, std::string& error);
    // The next line of the file into `out`; false at its end or on an error (`error` set).
    bool Next(ScriptLine& out, std::string& error);
    // The header's values, known once the first line other than a comment has been read.
    const ScriptParser& parser() const { return parser_; }

private:
    LineReader reader_;
    ScriptParser parser_{""};
    std::string raw_;
};

// On a line that does not parse, returns false with `error` set to "<name>:<line>: expected ...".
bool ParseScript(std::string_view text, const std::string& name, Script& out, std::string& error);
// The whole file, parsed (a recording to replay in the window). Errors as ParseScript's; a file
// that cannot be read, or is not a regular file, is "<file>: ..." too.
bool LoadScript(const std::filesystem::path& file, Script& out, std::string& error);

// Merges two parsed scripts by frame; within a frame, the lines of `first` come first.
Script MergeScripts(const Script& first, const Script& second);

}  // namespace sky

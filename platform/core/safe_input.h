// Reading what comes from outside the program (scenes, templates, scripts, recordings, the
// settings file) without letting any of it hang, crash or exhaust the game: regular files only,
// bounded sizes and line lengths, shallow JSON, and short, printable echoes in messages.
#pragma once
#include <cstddef>
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>

namespace sky {

// Deepest nesting of arrays and objects any JSON the game reads may have. The game's own files
// stay below 16; the readers recurse, so a deeper file is refused before it is parsed.
constexpr int kMaxJsonDepth = 64;
// Largest scene, template or animation file read whole.
constexpr std::size_t kMaxJsonFileBytes = 32u << 20;
// Longest line of a script or a recording.
constexpr std::size_t kMaxScriptLineBytes = 64u << 10;

// `s` fit to be quoted in a one-line message: control characters and bytes that are not UTF-8
// written as \n, \t or \xNN, and anything past `max` characters cut and marked with "...".
std::string Excerpt(std::string_view s, std::size_t max = 80);

// Where `text` nests deeper than `limit`, as a byte offset; npos when it does not. Brackets in
// strings do not count. Only nesting is checked; the parser judges the rest.
std::size_t JsonTooDeepAt(std::string_view text, int limit = kMaxJsonDepth);
// 1-based line number of byte `offset` of `text`.
int LineOfOffset(std::string_view text, std::size_t offset);

// The names a player may take, on the games service and in the game alike: 1 to
// kMaxPlayerName letters, digits, spaces, '-', '_' or '.', with no space at either end or two
// together. Empty when `name` is one, else the rule it breaks.
constexpr std::size_t kMaxPlayerName = 16;
std::string NameProblem(const std::string& name);

// Opens `file` for reading only if it is a regular file (a folder, a FIFO or a device is
// refused without blocking). Returns nullptr with `error` set to "cannot be read (why)" or
// "is not a regular file" (the caller adds the file name).
std::FILE* OpenRegularFile(const std::filesystem::path& file, std::string& error);

// The whole of a regular file of at most `maxBytes` bytes.
bool ReadRegularFile(const std::filesystem::path& file, std::size_t maxBytes, std::string& out,
                     std::string& error);

// Reads a file one line at a time ("\n" ends a line, a "\r" before it is kept), refusing lines
// longer than `maxLine` bytes. The file must be a regular file.
class LineReader {
public:
    LineReader() = default;
    ~LineReader();
    LineReader(const LineReader&) = delete;
    LineReader& operator=(const LineReader&) = delete;

    bool Open(const std::filesystem::path& file, std::string& error, std::size_t maxLine = kMaxScriptLineBytes);
    // The next line into `line`; false at the end of the file or on an error (then `error` is
    // "<file>:<line>: ..." as the file was named to Open).
    bool Next(std::string& line, std::string& error);
    int lineNumber() const { return line_; }

private:
    std::FILE* f_ = nullptr;
    std::string name_;
    std::size_t maxLine_ = kMaxScriptLineBytes;
    int line_ = 0;
};

}  // namespace sky

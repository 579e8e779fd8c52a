// The files a session must never write over (the settings store with its log and index, the
// data folder's lock, the script or recording it reads), and the test every file the game
// writes passes first: a recording, a headless `shot`, a screenshot. Files are compared by
// identity (device and inode, so another spelling of the path, a link or a hard link to the same
// file is caught) and, for one that does not exist yet (a log SQLite makes later), by its full
// path with links resolved.
#pragma once
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace sky {

struct GuardedFile {
    std::filesystem::path path;
    std::string what;  // "a settings file of the data folder"
};

// The store's files and the lock in `dataDir` (none when it is empty).
std::vector<GuardedFile> StoreFiles(const std::filesystem::path& dataDir);

// Empty when `target` may be written; otherwise "'<target>' is <what>".
std::string WriteClash(const std::filesystem::path& target, const std::vector<GuardedFile>& guarded);

// Makes a new empty file beside `target` (".<name>.XXXXXX", mode 0644) for a write that takes
// the target's name when it is done. Empty, with `error` set, when `target` is not a regular
// file or nothing can be made there.
std::filesystem::path TempBeside(const std::filesystem::path& target, std::string& error);

// Writes a file through `write`, which is handed a new file beside `target` to fill; it takes
// the target's name only when `write` succeeds, so a failed or interrupted write never leaves a
// torn file there, and a link at the target is replaced rather than written through. False,
// with `error` set, when it could not be done.
bool WriteBeside(const std::filesystem::path& target, std::string& error,
                 const std::function<bool(const std::string& file, std::string& error)>& write);

}  // namespace sky

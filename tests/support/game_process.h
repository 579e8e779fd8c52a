// The built game as a separate process, for tests that must see what a player's process does:
// its exit status, its one-line messages, and what it left in its data folder when it ended,
// was refused, or was killed.
//
//   auto r = sky::test::RunGame(dir.path(), {"--headless", "--scene", "2", "--data-dir", data});
//   EXPECT_EQ(r.status, 0) << r.err;
#pragma once
#include <sys/types.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace sky::test {

struct GameResult {
    int status = -1;  // exit status, or -1 when a signal ended it
    int signal = 0;   // the signal that ended it, if one did
    std::string out, err;
};

struct GameChild {
    pid_t pid = -1;
    int outFd = -1, errFd = -1;  // pipes: a file size limit set for the game does not bind them
};

// Starts skyhen from the build tree with `args` in `dir`, reading its stdout and stderr.
// `inChild` runs in the new process just before the program starts (limits, another user);
// `env` adds NAME=value pairs to its environment.
GameChild StartGame(const std::filesystem::path& dir, const std::vector<std::string>& args,
                    const std::function<void()>& inChild = {}, const std::vector<std::string>& env = {});
GameResult WaitGame(const GameChild& child);
GameResult RunGame(const std::filesystem::path& dir, const std::vector<std::string>& args,
                   const std::function<void()>& inChild = {}, const std::vector<std::string>& env = {});

// Lines of `text` (each ended by "\n").
int LineCount(const std::string& text);

// Every key and integer value of <dataDir>/settings.db, read without changing anything; the
// empty map when it cannot be read. Values that are not integers are left out.
std::vector<std::pair<std::string, long long>> StoredValues(const std::filesystem::path& dataDir);
// SQLite's integrity check of a database file: "ok" when it is sound.
std::string IntegrityOf(const std::filesystem::path& file);
// What a database file holds, as "<type> <name>;" for each table, index, view and trigger.
std::string SchemaOf(const std::filesystem::path& file);

}  // namespace sky::test

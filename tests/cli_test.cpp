// The skyhen program itself: what a user sees after typing something wrong.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "support/harness.h"

namespace sky {
namespace {

namespace fs = std::filesystem;
using test::TempDir;

struct Result {
    int status = -1;
    std::string out, err;
};

std::string ReadAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Runs the built program with arguments written as for a shell (the tests choose them).
Result Skyhen(const TempDir& dir, const std::string& args) {
    fs::path out = dir.path() / "stdout", err = dir.path() / "stderr";
    std::string cmd = "'" + std::string(SKYHEN_BINARY_DIR) + "/skyhen' " + args + " >'" + out.string() +
                      "' 2>'" + err.string() + "' </dev/null";
    Result r;
    int raw = std::system(cmd.c_str());
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    r.out = ReadAll(out);
    r.err = ReadAll(err);
    return r;
}

TEST(CommandLine, AWrongFlagGivesOneLineAndStatusTwo) {
    struct Case {
        const char* args;
        const char* line;
    };
    const Case cases[] = {
        {"--headless --scene 9", "skyhen: --scene: expected a scene index 0-4, got 9"},
        {"--headless --scene two", "skyhen: --scene: expected a scene index 0-4, got two"},
        {"--bogus", "skyhen: unknown option '--bogus' (see skyhen --help)"},
        {"--headless --seed -5", "skyhen: --seed: expected a whole number 0 or more, got -5"},
        {"--headless --seed", "skyhen: --seed: expected a value"},
        {"--headless --scene --frames 3", "skyhen: --scene: expected a value, got the flag --frames"},
        {"--headless --frames 1e3", "skyhen: --frames: expected a number of frames (0 or more), got 1e3"},
        {"--headless --games-service maybe", "skyhen: --games-service: expected ok or fail, got maybe"},
        {"--headless --script /nonexistent/s.txt", "skyhen: --script: cannot read '/nonexistent/s.txt'"},
        {"--headless --replay /nonexistent/r.txt", "skyhen: --replay: cannot read '/nonexistent/r.txt'"},
    };
    TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        Result r = Skyhen(dir, "--data-dir '" + (dir.path() / "data").string() + "' " + c.args);
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.err, std::string(c.line) + "\n");
        EXPECT_EQ(r.out, "");
    }
}

TEST(CommandLine, HelpListsEveryFlagAndTheKeys) {
    TempDir dir;
    Result r = Skyhen(dir, "--help");
    EXPECT_EQ(r.status, 0);
    for (const char* flag : {"--headless", "--seed", "--data-dir", "--scene", "--frames", "--script", "--record",
                             "--replay", "--games-service", "--autoplay", "--version", "F11", "Escape", "Start"})
        EXPECT_NE(r.out.find(flag), std::string::npos) << flag;
}

TEST(CommandLine, HeadlessRunPrintsDumpsAndNamesScriptErrors) {
    TempDir dir;
    fs::path data = dir.path() / "data";
    fs::path good = dir.path() / "good.txt", bad = dir.path() / "bad.txt";
    std::ofstream(good) << "0 dump @scene\n3 dump @count Nothing\n";
    std::ofstream(bad) << "# fine\n0 dump @scene\n2 wobble\n";

    Result ok = Skyhen(dir, "--headless --scene 2 --data-dir '" + data.string() + "' --script '" + good.string() + "'");
    EXPECT_EQ(ok.status, 0) << ok.err;
    EXPECT_EQ(ok.out, "{\"frame\":0,\"@scene\":2}\n{\"frame\":3,\"@count Nothing\":0}\n");

    Result r = Skyhen(dir, "--headless --data-dir '" + data.string() + "' --script '" + bad.string() + "'");
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, "skyhen: " + bad.string() +
                         ":3: expected a verb (call, press, release, key, set, dump, shot, quit, dt), got 'wobble'\n");
    EXPECT_EQ(r.out, "");
}

}  // namespace
}  // namespace sky

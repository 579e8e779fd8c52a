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

// Runs the built skyhen program through a shell and compares its exit status, standard output and
// standard error with what a user should get. Skyhen() does the running for every test: it enters
// the test's TempDir, sends both streams to files there, and hands them back as text in a Result.
// Relative names in the arguments therefore resolve inside that folder. Whatever a run saves stays
// on disk for the next one, so tests that compare runs give each its own data folder.
struct Result {
    int status = -1;
    std::string out, err;
};

// A file that cannot be opened reads as an empty string, just like an empty file, so a comparison
// with "" does not prove that the file exists.
std::string ReadAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Runs the built program in `dir` with arguments written as for a shell (the tests choose them).
// `env` goes before the program ("NAME=value ...").
Result Skyhen(const TempDir& dir, const std::string& args, const std::string& env = "") {
    // The next call in the same folder overwrites both files, which is why their text is copied
    // into the Result before returning.
    fs::path out = dir.path() / "stdout", err = dir.path() / "stderr";
    // `env` stands directly before the program, so its assignments hold for that one command.
    // `args` is pasted in unquoted: callers must put their own single quotes around paths. Input
    // comes from /dev/null, so the program cannot sit waiting on a terminal.
    std::string cmd = "cd '" + dir.path().string() + "' && " + env + " '" + std::string(SKYHEN_BINARY_DIR) +
                      "/skyhen' " + args +
                      " >'" + out.string() +
                      "' 2>'" + err.string() + "' </dev/null";
    Result r;
    int raw = std::system(cmd.c_str());
    // std::system returns a wait status, not an exit code: an exit with 2 arrives as 512 on Linux
    // and WEXITSTATUS turns it back into 2. Anything but a normal exit gives -1, which no test
    // expects.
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
    // Each `line` is the whole of standard error without its newline. The shell strips the quotes
    // of '' and passes a real empty argument, a different case from a flag with nothing after it.
    const Case cases[] = {
        {"--headless --scene 9", "skyhen: --scene: expected a scene index 0-4, got 9"},
        {"--headless --scene two", "skyhen: --scene: expected a scene index 0-4, got two"},
        {"--bogus", "skyhen: unknown option '--bogus' (see skyhen --help)"},
        {"--headless --seed -5", "skyhen: --seed: expected a whole number 0 or more, got -5"},
        {"--headless --seed", "skyhen: --seed: expected a value"},
        {"--headless --seed ''", "skyhen: --seed: expected a whole number 0 or more, got an empty value"},
        {"--headless --scene --headless", "skyhen: --scene: expected a value, got the flag --headless"},
        {"--headless --scene --frames 3", "skyhen: --scene: expected a value, got the flag --frames"},
        {"--headless --frames 1e3", "skyhen: --frames: expected a number of frames from 0 to 100000000, got 1e3"},
        {"--headless --games-service maybe", "skyhen: --games-service: expected ok or fail, got maybe"},
        {"--headless --script /nonexistent/s.txt",
         "skyhen: --script: '/nonexistent/s.txt' cannot be read (No such file or directory)"},
        {"--headless --frames 100000001", "skyhen: --frames: expected a number of frames from 0 to 100000000, got 100000001"},
        {"--headless --script /tmp", "skyhen: --script: '/tmp' is a folder, not a file"},
        {"--headless --replay /dev/null", "skyhen: --replay: '/dev/null' is not a regular file"},
        {"--headless --scene 2 --frames 3 --record /dev/null", "skyhen: --record: '/dev/null' is not a regular file"},
        {"--headless --replay /nonexistent/r.txt",
         "skyhen: --replay: '/nonexistent/r.txt' cannot be read (No such file or directory)"},
    };
    TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        // The case's arguments go last so that "--headless --seed" really ends the command line;
        // with --data-dir behind it, --seed would be followed by another flag instead of by
        // nothing.
        Result r = Skyhen(dir, "--data-dir '" + (dir.path() / "data").string() + "' " + c.args);
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.err, std::string(c.line) + "\n");
        EXPECT_EQ(r.out, "");
    }
}

// Numbers are read as written, in decimal: a leading zero does not make one octal.
TEST(CommandLine, NumbersAreDecimalWhateverTheirLeadingZeros) {
    TempDir dir;
    // The temporary stream is closed at the end of this statement, so the script is on disk before
    // the program reads it. Frame 599 is the last of 600, counted from 0.
    std::ofstream(dir.path() / "s.txt") << "0 dump @scene\n599 dump @hash\n";
    // The folder is named after the seed as typed (data10, data010, data8), so no run starts from
    // values another one saved.
    auto run = [&](const std::string& seed) {
        Result r = Skyhen(dir, "--headless --scene 02 --frames 600 --seed " + seed + " --data-dir '" +
                                   (dir.path() / ("data" + seed)).string() + "' --script s.txt");
        EXPECT_EQ(r.status, 0) << r.err;
        return r.out;
    };
    std::string ten = run("10");
    EXPECT_NE(ten.find("\"@scene\":2"), std::string::npos) << ten;
    // Read as octal, 010 would be 8. The run with seed 8 must then differ from seed 10, or this
    // equality would hold either way.
    EXPECT_EQ(run("010"), ten);
    EXPECT_NE(run("8"), ten) << "the seed must matter within the run for this to tell 010 from octal";
}

TEST(CommandLine, AnEmptyDataFolderIsNotTakenForTheHomeOne) {
    // XDG_DATA_HOME is set to nothing so that a value inherited from the tester's environment
    // cannot steer a fallback away from the HOME checked below.
    TempDir dir;
    // Were it taken for the home folder, this run would save into the test's own.
    Result r = Skyhen(dir, "--headless --frames 3 --data-dir ''", "HOME='" + dir.path().string() + "' XDG_DATA_HOME=");
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, "skyhen: --data-dir: expected a folder, got an empty name\n");
    EXPECT_FALSE(fs::exists(dir.path() / ".local"));
}

TEST(CommandLine, HelpListsEveryFlagAndTheKeys) {
    TempDir dir;
    Result r = Skyhen(dir, "--help");
    EXPECT_EQ(r.status, 0);
    // The list is kept by hand: a new flag is checked only once it is added here.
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

    // Neither --frames nor a quit line is given, so the status also checks that a headless run
    // ends by itself after its script.
    Result ok = Skyhen(dir, "--headless --scene 2 --data-dir '" + data.string() + "' --script '" + good.string() + "'");
    EXPECT_EQ(ok.status, 0) << ok.err;
    EXPECT_EQ(ok.out, "{\"frame\":0,\"@scene\":2}\n{\"frame\":3,\"@count Nothing\":0}\n");

    Result r = Skyhen(dir, "--headless --data-dir '" + data.string() + "' --script '" + bad.string() + "'");
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, "skyhen: " + bad.string() +
                         ":3: expected a verb (call, press, release, key, set, dump, shot, quit, dt, focus), got 'wobble'\n");
    EXPECT_EQ(r.out, "");
}

// A recording may not land on a file the session reads, however it is spelled; nothing of
// that file changes.
TEST(CommandLine, RecordRefusesTheFilesTheSessionReads) {
    TempDir dir;
    fs::path data = dir.path() / "data";
    fs::path script = dir.path() / "s.txt", replay = dir.path() / "r.txt";
    std::ofstream(script) << "5 quit\n";
    std::ofstream(replay) << "# skyhen recording seed=1 scene=2\n5 quit\n";
    fs::create_symlink(replay, dir.path() / "link.txt");
    // This first run fills the data folder, and the bytes of its settings.db are the baseline for
    // the comparison after the refused runs.
    ASSERT_EQ(Skyhen(dir, "--headless --scene 2 --frames 10 --data-dir '" + data.string() + "'").status, 0);
    const std::string store = ReadAll(data / "settings.db");
    struct Case {
        std::string args, what;
    };
    // The targets are relative while --data-dir is absolute, so comparing the paths as text would
    // not find the clash. settings.db-wal is refused by name, even though the test expects no such
    // file to exist afterwards.
    const Case cases[] = {
        {"--record data/settings.db", "a settings file of the data folder"},
        {"--record ./data/../data/settings.db-wal", "a settings file of the data folder"},
        {"--record data/skyhen.lock", "the lock file of the data folder"},
        {"--script s.txt --record ./s.txt", "the --script file"},
        {"--replay r.txt --record link.txt", "the --replay file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        // Takes the text after the last space, "./s.txt" in the fourth case, since the message
        // quotes the path as typed. Each case must therefore end with its --record target, and
        // that target may hold no space.
        std::string target = c.args.substr(c.args.rfind(' ') + 1);
        Result r = Skyhen(dir, "--headless --scene 2 --frames 10 --data-dir '" + data.string() + "' " + c.args);
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.err, "skyhen: --record: '" + target + "' is " + c.what + "; record to another file\n");
    }
    EXPECT_EQ(ReadAll(data / "settings.db"), store);
    EXPECT_EQ(ReadAll(script), "5 quit\n");
    EXPECT_FALSE(fs::exists(data / "settings.db-wal"));
    // is_symlink looks at the link itself, so this fails if a recording was put in the link's
    // place.
    EXPECT_TRUE(fs::is_symlink(dir.path() / "link.txt"));
}

// A recording is written beside its target and put in place when the session ends: an old
// recording of that name is replaced whole, and nothing is left behind.
TEST(CommandLine, RecordingReplacesItsTargetWhenTheSessionEnds) {
    TempDir dir;
    fs::path data = dir.path() / "data", out = dir.path() / "rec.txt";
    // The old content is far longer than the 42 bytes of the new recording, so writing over it
    // without replacing it would leave a tail of o's.
    std::ofstream(out) << std::string(10000, 'o');
    Result r = Skyhen(dir, "--headless --scene 2 --frames 30 --data-dir '" + data.string() + "' --record '" +
                               out.string() + "'");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(ReadAll(out), "# skyhen recording seed=1 scene=2\n30 quit\n");
    int others = 0;
    // rfind with position 0 tests for a prefix. The leading dot picks out hidden names made from
    // the target's and leaves rec.txt itself uncounted.
    for (auto& e : fs::directory_iterator(dir.path())) others += e.path().filename().string().rfind(".rec.txt", 0) == 0;
    EXPECT_EQ(others, 0);
}

// A window plays new random numbers at each launch and keeps them in its recording, which a
// replay plays with; a headless run, and a window given --seed, play the same numbers each time.
TEST(CommandLine, EachWindowLaunchHasASeedOfItsOwnKeptInItsRecording) {
    TempDir dir;
    // Each launch gets a data folder named after its recording, so only the arguments differ. The
    // dummy SDL drivers let the window launches run without a screen or sound card.
    auto seedOf = [&](const std::string& args, const std::string& file) {
        const fs::path rec = dir.path() / file;
        Result r = Skyhen(dir, args + " --scene 2 --frames 20 --data-dir '" + (dir.path() / file).string() +
                                   ".data' --record '" + rec.string() + "'",
                          "SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy");
        EXPECT_EQ(r.status, 0) << r.err;
        const std::string text = ReadAll(rec);
        const auto at = text.find("seed=");
        // In "# skyhen recording seed=42 scene=2", "seed=" is at 19 and the next space at 26, so
        // 26 - 19 - 5 = 2 characters are taken: "42". A recording without a seed gives an empty
        // string, which the check on `a` catches.
        return at == std::string::npos ? std::string() : text.substr(at + 5, text.find(' ', at) - at - 5);
    };
    const std::string a = seedOf("", "window-1.txt"), b = seedOf("", "window-2.txt");
    EXPECT_FALSE(a.empty());
    EXPECT_NE(a, b) << "two launches drew the same seed";
    EXPECT_EQ(seedOf("--headless", "headless-1.txt"), "1");
    EXPECT_EQ(seedOf("--headless", "headless-2.txt"), "1");
    EXPECT_EQ(seedOf("--seed 42", "window-3.txt"), "42");

    // The recording plays again with its own seed: the same state at its end.
    const std::string end = " --headless --frames 20 --data-dir '" + (dir.path() / "replay.data").string() + "' --script '";
    std::ofstream(dir.path() / "probe.txt") << "19 dump @hash\n";
    // No --seed or --scene here: both have to come from the recording. The second run is given
    // them as flags, and equal hashes at frame 19, the last of 20, show that the two agree.
    Result first = Skyhen(dir, "--replay '" + (dir.path() / "window-1.txt").string() + "'" + end +
                                   (dir.path() / "probe.txt").string() + "'");
    Result again = Skyhen(dir, "--headless --seed " + a + " --scene 2 --frames 20 --data-dir '" +
                                   (dir.path() / "again.data").string() + "' --script '" +
                                   (dir.path() / "probe.txt").string() + "'");
    ASSERT_EQ(first.status, 0) << first.err;
    ASSERT_EQ(again.status, 0) << again.err;
    EXPECT_EQ(first.out, again.out);
    // Two empty outputs would also be equal, so this makes sure a hash was printed.
    EXPECT_NE(first.out.find("@hash"), std::string::npos);
}

}  // namespace
}  // namespace sky

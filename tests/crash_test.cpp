// Saved data survives the process being killed mid-write, a disk that refuses writes, and the
// window being destroyed from outside.
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <fcntl.h>
#ifdef SKYHEN_TEST_X11
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#endif

#include <atomic>
#include <chrono>
#include <fstream>
#include <map>
#include <random>
#include <string>
#include <thread>

#include "platform/core/settings_store.h"
#include "support/game_process.h"
#include "support/harness.h"

namespace sky {
namespace {

using test::TempDir;

// The keys a run writes when it ends: the best score and a few counters, in one batch.
const char* const kKeys[] = {"High Score", "JumpCount", "HitCount", "GoldenEggCount", "TutorialTime"};

[[noreturn]] void Writer(const std::filesystem::path& dir, int ackFd) {
    SettingsStore store(dir, true);
    for (int i = 1;; ++i) {
        store.BeginBatch();
        for (const char* k : kKeys) store.Set(k, i);
        store.EndBatch();
        // Only a batch that has returned counts as written.
        if (write(ackFd, &i, sizeof i) != sizeof i) _exit(3);
    }
}

TEST(CrashSafety, KilledWhileWritingKeepsEveryFinishedBatch) {
    TempDir dir;
    std::mt19937 rng(12345);
    std::uniform_int_distribution<int> delayUs(200, 20000);
    int lastAcked = 0;
    for (int round = 0; round < 120; ++round) {
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            close(fds[0]);
            Writer(dir.path(), fds[1]);
        }
        close(fds[1]);
        usleep(static_cast<useconds_t>(delayUs(rng)));
        ::kill(pid, SIGKILL);
        int status = 0;
        waitpid(pid, &status, 0);
        int v;
        while (read(fds[0], &v, sizeof v) == sizeof v) lastAcked = v;
        close(fds[0]);

        // On a loaded machine the first writer may be killed before it has made the file.
        if (lastAcked == 0 && !std::filesystem::exists(dir.path() / "settings.db")) continue;
        ASSERT_EQ(test::IntegrityOf(dir.path() / "settings.db"), "ok") << "after kill " << round;
        SettingsStore store(dir.path(), true);
        ASSERT_TRUE(store.persistent()) << "after kill " << round;
        int first = store.Get(kKeys[0], 0);
        // Every acknowledged batch is there; a batch is all or nothing.
        EXPECT_GE(first, lastAcked) << "after kill " << round;
        for (const char* k : kKeys) EXPECT_EQ(store.Get(k, 0), first) << k << " after kill " << round;
        // The next writer counts from 1 again.
        store.BeginBatch();
        for (const char* k : kKeys) store.Set(k, 0);
        store.EndBatch();
        lastAcked = 0;
    }
}

TEST(CrashSafety, TruncatedStoreIsMovedAsideAndTheGameGoesOn) {
    TempDir dir;
    {
        SettingsStore s(dir.path(), true);
        for (int i = 0; i < 200; ++i) s.Set("Key" + std::to_string(i), i);
    }
    auto file = dir.path() / "settings.db";
    // A third of the pages it holds (the file itself is given room beyond them): the header's
    // page count, bytes 28-31, big-endian.
    unsigned char header[32] = {};
    std::ifstream(file, std::ios::binary).read(reinterpret_cast<char*>(header), sizeof header);
    std::uintmax_t pages = (header[28] << 24) | (header[29] << 16) | (header[30] << 8) | header[31];
    ASSERT_GE(pages, 3u);
    std::filesystem::resize_file(file, pages * 4096 / 3);
    std::filesystem::remove(dir.path() / "settings.db-wal");
    SettingsStore s(dir.path(), true);
    EXPECT_TRUE(s.persistent());
    s.Set("High Score", 10);
    EXPECT_EQ(s.Get("High Score", 0), 10);
    // The damaged file is kept beside the new one, never deleted.
    int kept = 0;
    for (auto& e : std::filesystem::directory_iterator(dir.path()))
        kept += e.path().filename().string().rfind("settings.db.broken-", 0) == 0;
    EXPECT_GE(kept, 1);
}

TEST(CrashSafety, DiskThatRefusesWritesKeepsRunningAndKeepsWhatWasStored) {
    TempDir dir;
    {
        SettingsStore s(dir.path(), true);
        s.Set("High Score", 777);
    }
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        // Any file growth now fails, as on a full disk.
        signal(SIGXFSZ, SIG_IGN);
        dup2(fds[1], 2);
        SettingsStore s(dir.path(), false);
        struct rlimit lim{0, 0};
        setrlimit(RLIMIT_FSIZE, &lim);
        for (int i = 0; i < 2000; ++i) s.Set("Filler" + std::to_string(i), i);
        s.Set("High Score", 999);
        // The value lives on in memory for the rest of the session.
        _exit(s.Get("High Score", 0) == 999 ? 0 : 4);
    }
    close(fds[1]);
    std::string err;
    char buf[512];
    ssize_t n;
    while ((n = read(fds[0], buf, sizeof buf)) > 0) err.append(buf, static_cast<size_t>(n));
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status)) << err;
    EXPECT_EQ(WEXITSTATUS(status), 0) << err;
    int lines = 0;
    for (char c : err) lines += c == '\n';
    EXPECT_EQ(lines, 1) << err;  // one clear warning, not one per write
    SettingsStore s(dir.path(), true);
    EXPECT_EQ(test::IntegrityOf(dir.path() / "settings.db"), "ok");
    EXPECT_GE(s.Get("High Score", 0), 777);  // what was stored before is not destroyed
}

// The game itself, killed at random moments of autoplay sessions: the pilot plays, loses,
// restarts (which saves the run's totals) and sets new best scores (saved as they are made).
// Each session is killed a random while after its first save, so that kills fall among saves
// however fast the machine runs the game. The store starts above the achievements' top
// thresholds, where the holder of the totals caps its own copies: whichever component saved
// last, no stored value may ever go down, and the file must stay sound.
TEST(CrashSafety, KillingTheGameNeverLowersAStoredValue) {
    TempDir dir;
    std::filesystem::path data = dir.path() / "data";
    {
        SettingsStore seed(data, true);
        for (auto [k, v] : {std::pair<const char*, int>{"HitCount", 355}, {"JumpCountA", 20081},
                            {"LifeItemCount", 467}, {"SPItemCount", 1200}, {"GoldenEggCount", 1600},
                            {"HiddenStageCount", 3}, {"High Score", 50}, {"TutorialTime", 1}})
            seed.Set(k, v);
    }
    auto stored = [&] {
        auto v = test::StoredValues(data);
        return std::map<std::string, long long>(v.begin(), v.end());
    };
    std::map<std::string, long long> last = stored();
    std::mt19937 rng(2024);
    std::uniform_int_distribution<int> afterSaveMs(0, 120);
    int kills = 0, roundsThatSaved = 0;
    for (int round = 0; round < 105; ++round) {
        auto child = test::StartGame(dir.path(), {"--headless", "--scene", "2", "--autoplay", "--frames", "10000000",
                                                  "--seed", std::to_string(round), "--data-dir", data.string()});
        ASSERT_GT(child.pid, 0);
        bool saved = false;
        for (int i = 0; i < 2000 && !saved; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            saved = stored() != last;
        }
        roundsThatSaved += saved;
        std::this_thread::sleep_for(std::chrono::milliseconds(afterSaveMs(rng)));
        ::kill(child.pid, SIGKILL);
        auto r = test::WaitGame(child);
        kills += r.signal == SIGKILL;
        EXPECT_EQ(r.err, "") << "round " << round;

        ASSERT_EQ(test::IntegrityOf(data / "settings.db"), "ok") << "after kill " << round;
        std::map<std::string, long long> values = stored();
        for (auto& [key, was] : last) {
            ASSERT_TRUE(values.count(key)) << key << " vanished after kill " << round;
            EXPECT_GE(values[key], was) << key << " went down after kill " << round;
        }
        last = values;
    }
    EXPECT_GE(kills, 100) << "the sessions must still be running when killed";
    EXPECT_GE(roundsThatSaved, 100) << "the sessions must save before they are killed";
}

// The signals that ask a program to end (kill, Ctrl-C, a closed terminal or dropped ssh
// session, Ctrl-\) end the game as quitting does: the run's counters, kept in memory until the
// run is left, are saved first, and the game then ends as the signal says.
struct StopCase {
    int signal;
    const char* name;
};
const StopCase kStopCases[] = {{SIGTERM, "SIGTERM"}, {SIGINT, "SIGINT"}, {SIGHUP, "SIGHUP"}, {SIGQUIT, "SIGQUIT"}};

// A data folder that has seen the tutorial, and the game playing a run on it, started with
// `args` (and --data-dir). Begin() returns once the run is under way: its best score is stored
// as it rises, the run's counters only when the run is left or the game quits.
struct RunUnderWay {
    TempDir dir;
    std::filesystem::path data = dir.path() / "data";
    test::GameChild game;

    bool Begin(std::vector<std::string> args, const std::vector<std::string>& env = {}) {
        {
            SettingsStore seed(data, true);
            seed.Set("TutorialTime", 1);
        }
        args.insert(args.end(), {"--data-dir", data.string()});
        game = test::StartGame(dir.path(), args, {}, env);
        for (int i = 0; i < 1500 && !Stored().count("High Score"); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        return Stored().count("High Score") && !Stored().count("JumpCountA");
    }
    std::map<std::string, long long> Stored() const {
        auto v = test::StoredValues(data);
        return {v.begin(), v.end()};
    }
    // The game must end by itself; one that hangs is killed after 10 s (and fails the test).
    test::GameResult End() const {
        std::atomic<bool> ended{false};
        std::thread guard([&ended, pid = game.pid] {
            for (int i = 0; i < 200 && !ended; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
            if (!ended) kill(pid, SIGKILL);
        });
        auto r = test::WaitGame(game);
        ended = true;
        guard.join();
        return r;
    }
};

// Sends `c.signal` once the run is under way, and checks what the game saved and said.
void StopsWithTheRunSaved(const StopCase& c, const std::vector<std::string>& args,
                          const std::vector<std::string>& env = {}) {
    SCOPED_TRACE(c.name);
    RunUnderWay run;
    ASSERT_TRUE(run.Begin(args, env)) << "the run never started";
    ::kill(run.game.pid, c.signal);
    auto r = run.End();
    if (c.signal == SIGQUIT) {
        EXPECT_EQ(r.status, 128 + SIGQUIT) << "no core dump for a saved game: " << r.err;
    } else {
        EXPECT_EQ(r.signal, c.signal) << "ends as the signal does, for the shell that waits: " << r.err;
    }
    EXPECT_NE(r.err.find(std::string("skyhen: ended by ") + c.name + ", saving first"), std::string::npos) << r.err;
    EXPECT_TRUE(run.Stored().count("JumpCountA")) << "the run's counters are saved on the way out";
    EXPECT_EQ(test::IntegrityOf(run.data / "settings.db"), "ok");
}

TEST(CrashSafety, StopSignalsSaveTheHeadlessRun) {
    for (const StopCase& c : kStopCases)
        StopsWithTheRunSaved(c, {"--headless", "--scene", "2", "--autoplay", "--frames", "10000000"});
}

#ifdef SKYHEN_TEST_X11
// An X server of the test's own (Xvfb), stopped when the test ends.
class XServer {
public:
    XServer() {
        int fds[2];
        if (access("/usr/bin/Xvfb", X_OK) != 0 || pipe(fds) != 0) return;
        pid_ = fork();
        if (pid_ == 0) {
            close(fds[0]);
            int null = open("/dev/null", O_WRONLY);
            dup2(null, 1);
            dup2(null, 2);
            std::string fd = std::to_string(fds[1]);
            execl("/usr/bin/Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "800x1400x24", "-nolisten", "tcp",
                  static_cast<char*>(nullptr));
            _exit(127);
        }
        close(fds[1]);
        std::string number;
        char c;
        while (read(fds[0], &c, 1) == 1 && c != '\n') number += c;
        close(fds[0]);
        if (!number.empty()) name_ = ":" + number;
        if (!name_.empty()) display_ = XOpenDisplay(name_.c_str());
    }
    ~XServer() {
        if (display_) XCloseDisplay(display_);
        Kill(SIGTERM);
    }
    // Ends the server at once, as a crash would (its clients lose their connection).
    void Kill(int sig = SIGKILL) {
        if (pid_ <= 0) return;
        kill(pid_, sig);
        waitpid(pid_, nullptr, 0);
        pid_ = -1;
        // The test's own connection is as dead as the game's: closing it would only make Xlib
        // end the test. It is left as it is.
        if (sig == SIGKILL) display_ = nullptr;
    }
    Display* display() const { return display_; }
    const std::string& name() const { return name_; }

    // The top-level window of process `pid` (by _NET_WM_PID), or 0.
    ::Window WindowOf(pid_t pid) const {
        Atom pidAtom = XInternAtom(display_, "_NET_WM_PID", True);
        if (pidAtom == None) return 0;
        ::Window root = DefaultRootWindow(display_), parent = 0, *children = nullptr, found = 0;
        unsigned n = 0;
        if (!XQueryTree(display_, root, &root, &parent, &children, &n)) return 0;
        for (unsigned i = 0; i < n && !found; ++i) {
            Atom type;
            int format;
            unsigned long items, after;
            unsigned char* value = nullptr;
            if (XGetWindowProperty(display_, children[i], pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &items,
                                   &after, &value) == Success &&
                value && items == 1 && static_cast<pid_t>(*reinterpret_cast<unsigned long*>(value)) == pid)
                found = children[i];
            if (value) XFree(value);
        }
        if (children) XFree(children);
        return found;
    }

private:
    pid_t pid_ = -1;
    std::string name_;
    Display* display_ = nullptr;
};

// The game's window on `x`, with no sound card. (A sanitizer build would fail it on leaks of the
// desktop's libraries.)
std::vector<std::string> WindowEnv(const XServer& x) {
    return {"DISPLAY=" + x.name(), "SDL_VIDEODRIVER=x11", "SDL_AUDIODRIVER=dummy", "ASAN_OPTIONS=detect_leaks=0"};
}

// Destroying the window from outside (a task manager, `xdotool windowclose`) ends the game as
// closing it does: status 0 and the quit-time save, not Xlib's error dump and status 1.
TEST(CrashSafety, WindowDestroyedFromOutsideEndsTheGameWithItsSave) {
    XServer x;
    if (!x.display()) GTEST_SKIP() << "no X server to test with (Xvfb)";
    RunUnderWay run;
    ASSERT_TRUE(run.Begin({"--scene", "2", "--autoplay"}, WindowEnv(x))) << "the run never started";
    ::Window w = 0;
    for (int i = 0; i < 100 && !w; ++i) {
        w = x.WindowOf(run.game.pid);
        if (!w) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    if (!w) {
        kill(run.game.pid, SIGKILL);
        FAIL() << "the game's window was not found: " << test::WaitGame(run.game).err;
    }
    XDestroyWindow(x.display(), w);
    XSync(x.display(), False);
    auto r = run.End();
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err.find("X Error"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("destroyed from outside"), std::string::npos) << r.err;
    EXPECT_TRUE(run.Stored().count("JumpCountA")) << "the run's counters are saved on the way out";
}

TEST(CrashSafety, StopSignalsSaveTheRunInTheWindow) {
    XServer x;
    if (!x.display()) GTEST_SKIP() << "no X server to test with (Xvfb)";
    for (const StopCase& c : kStopCases) StopsWithTheRunSaved(c, {"--scene", "2", "--autoplay"}, WindowEnv(x));
}

// The X server going away (killed, crashed, an ssh tunnel dropped) ends the game through Xlib,
// which cannot be lived through: the game saves first, and says so in one line.
TEST(CrashSafety, LostDisplayConnectionSavesBeforeTheGameEnds) {
    XServer x;
    if (!x.display()) GTEST_SKIP() << "no X server to test with (Xvfb)";
    RunUnderWay run;
    ASSERT_TRUE(run.Begin({"--scene", "2", "--autoplay"}, WindowEnv(x))) << "the run never started";
    x.Kill();
    auto r = run.End();
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_EQ(r.err, "skyhen: lost the connection to the display; the game saved and ended\n");
    EXPECT_TRUE(run.Stored().count("JumpCountA")) << "the run's counters are saved before the game ends";
    EXPECT_EQ(test::IntegrityOf(run.data / "settings.db"), "ok");
}
#endif

}  // namespace
}  // namespace sky

#include "app/app.h"

#include <signal.h>

#include <charconv>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <iostream>
#include <optional>
#include <random>
#include <string>

#include <CLI/CLI.hpp>

#include "app/autoplay.h"
#include "app/paths.h"
#include "app/service_runs.h"
#include "app/register_all.h"
#include "app/signals.h"
#include "app/web_host.h"
#include "platform/core/engine.h"
#include "platform/core/remote_games_service.h"
#include "platform/core/safe_input.h"
#include "platform/core/settings_lock.h"
#include "platform/core/settings_store.h"
#include "platform/core/write_guard.h"
#include "platform/headless/recording_audio.h"
#include "platform/headless/run_recorder.h"
#include "platform/headless/runner.h"
#include "platform/headless/script.h"
#include "platform/reflect.h"
#include "platform/scene_index.h"

#include "platform/sdl/offscreen.h"
#include "platform/sdl/window.h"

namespace sky {

namespace {

constexpr const char* kVersion = "0.1";
const std::string kSceneIndices = "a scene index 0-" + std::to_string(kSceneCount - 1);

constexpr const char* kKeys = R"(Keys:
  Space, Up or W   hold to hover, let go to jump
  F                Fever
  P                pause / resume
  Escape           close an open panel; in the menu with none open, quit
  Tab              options (arrows move and change, Space or Enter picks)
  O                fill the gauges in a run (test key; such a run goes on no board)
  M                mute
  - / =            sound volume down / up
  [ / ]            music volume down / up
  ; / '            effects volume down / up
  F3               debug overlay
  F11              full screen
  F12              screenshot
Gamepad:
  A                jump control
  Y                Fever
  Start            pause / resume
  B                as Escape
  Back (Select)    options (d-pad moves and changes, A picks))";

struct Choices {
    bool headless = false;
    bool autoplay = false;
    std::optional<uint64_t> seed;
    std::optional<int> scene;
    long frames = -1;
    std::string dataDir;
    std::string script;
    std::string record;
    std::string replay;
    bool gamesServiceFails = false;
    std::string service;
};

// One line on stderr for everything the user typed wrong.
int Usage(const std::string& line) {
    std::cerr << "skyhen: " << line << '\n';
    return 2;
}

template <class T>
bool ParseNumber(const std::string& s, T& out) {
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return !s.empty() && ec == std::errc() && p == s.data() + s.size();
}

// What the user typed, fit to be echoed on one line.
std::string Shown(const std::string& s) { return Excerpt(s, 80); }

// Empty when `file` is a regular file that can be read; otherwise the message for `flag`.
std::string Unreadable(const char* flag, const std::string& file) {
    std::string why;
    std::FILE* f = OpenRegularFile(file, why);
    if (f) {
        std::fclose(f);
        return {};
    }
    return std::string(flag) + ": '" + Excerpt(file, 200) + "' " + why;
}

std::string FirstLine(const std::string& s) { return Excerpt(s.substr(0, s.find('\n')), 200); }

// Why `--record` must not write `record`: it is a file this session reads (the settings store
// with its log and index, the lock, the script, the replay), by the same test as every file the
// game writes (platform/core/write_guard.h).
std::string RecordTargetClash(const std::string& record, const std::string& script, const std::string& replay,
                              const std::filesystem::path& dataDir) {
    std::vector<GuardedFile> guarded = StoreFiles(dataDir);
    if (!script.empty()) guarded.push_back({script, "the --script file"});
    if (!replay.empty()) guarded.push_back({replay, "the --replay file"});
    const std::string clash = WriteClash(record, guarded);
    return clash.empty() ? std::string{} : "--record: " + clash + "; record to another file";
}

// ---- the command line -------------------------------------------------------------------
//
// Each flag's value is checked by CLI11 as it is read (a transform: CLI11 says "--flag: " and
// the check's message); what depends on several flags, and the files named, are checked after.

// A check that says what the flag expects. `fits` may rewrite the value it accepts.
CLI::Validator Expecting(const std::string& expected, std::function<bool(std::string&)> fits) {
    return CLI::Validator(
        [expected, fits = std::move(fits)](std::string& value) -> std::string {
            // "--scene --frames 3" hands "--frames" to --scene: name the flag that lost its value.
            if (value.rfind("--", 0) == 0) return "expected a value, got the flag " + Shown(value);
            if (fits(value)) return {};
            return "expected " + expected + ", got " + (value.empty() ? std::string("an empty value") : Shown(value));
        },
        "");
}

// A whole number from `lo` to `hi`, written in decimal and nothing else ("010" is ten, "1e3"
// and "+5" are refused); CLI11 is handed it as plain digits.
template <class T>
CLI::Validator WholeNumber(const std::string& expected, T lo, T hi) {
    return Expecting(expected, [lo, hi](std::string& value) {
        T n{};
        if (!ParseNumber(value, n) || n < lo || n > hi) return false;
        value = std::to_string(n);
        return true;
    });
}

// The flags, as CLI11 fills them in.
struct Flags {
    Choices choices;
    uint64_t seed = 0;
    int scene = 0;
    std::string gamesService;
    bool version = false;
};

void AddFlags(CLI::App& cli, Flags& f) {
    Choices& c = f.choices;
    cli.add_flag("--headless", c.headless, "Run with no window at a fixed 1/60 s step");
    cli.add_option("--seed", f.seed,
                   "Seed of the game's random numbers (default: 1 with --headless, a new one each launch in a window)")
        ->type_name("N")
        ->transform(WholeNumber<uint64_t>("a whole number 0 or more", 0, UINT64_MAX));
    cli.add_option("--data-dir", c.dataDir, "Folder of the settings database (default $XDG_DATA_HOME/skyhen)")
        ->type_name("DIR")
        // An empty name would quietly mean the player's own folder.
        ->check(CLI::Validator(
            [](std::string& dir) { return dir.empty() ? "expected a folder, got an empty name" : ""; }, ""));
    cli.add_option("--scene", f.scene,
                   "Scene to start in: 0 opening, 1 menu, 2 play, 3 hidden stage, 4 ending (default 0)")
        ->type_name("0..4")
        ->transform(WholeNumber(kSceneIndices, 0, kSceneCount - 1));
    cli.add_option("--frames", c.frames, "Stop after N frames (headless default: the script's end, or 600)")
        ->type_name("N")
        ->transform(WholeNumber("a number of frames from 0 to " + std::to_string(kMaxScriptFrame), 0L,
                                kMaxScriptFrame));
    cli.add_option("--script", c.script, "Headless: run the script's lines and print its dumps")->type_name("FILE");
    cli.add_option("--record", c.record, "Write the session's input to FILE")->type_name("FILE");
    cli.add_option("--replay", c.replay, "Play back a recorded session")->type_name("FILE");
    cli.add_option("--games-service", f.gamesService, "Whether sign-in to the games service succeeds (default ok)")
        ->type_name("ok|fail")
        ->check(Expecting("ok or fail", [](std::string& v) { return v == "ok" || v == "fail"; }));
    cli.add_option("--service", c.service,
                   "Play against the online service at URL: verified runs and everyone's boards; kept for "
                   "later starts (off: play offline again)")
        ->type_name("URL|off")
        ->check(CLI::Validator(
            [](std::string& url) {
                std::string why = url == "off" ? std::string() : CheckServiceUrl(url);
                return why.empty() ? why : why + ", got " + Shown(url);
            },
            ""));
    cli.add_flag("--autoplay", c.autoplay, "Let the computer play");
    cli.add_flag("--version", f.version, "Print the version and exit");
}

int Help(const CLI::App& cli) {
    std::cout << cli.help();
    return 0;
}

int Version() {
    std::cout << "skyhen " << kVersion << '\n';
    return 0;
}

// The exit status for a command line that CLI11 refused (or that asked for help), after one
// line saying what was wrong.
int Refused(const CLI::App& cli, const CLI::ParseError& e) {
    if (dynamic_cast<const CLI::CallForHelp*>(&e)) return Help(cli);
    if (dynamic_cast<const CLI::ExtrasError*>(&e)) {
        // "--data-dir --scene 2" hands "--scene" to --data-dir and leaves 2 over: name the flag
        // that lost its value rather than the stray word.
        for (const auto* opt : cli.get_options()) {
            auto results = opt->results();
            if (!results.empty() && results.front().rfind("--", 0) == 0)
                return Usage(opt->get_name() + ": expected a value, got the flag " + Shown(results.front()));
        }
        auto extra = cli.remaining();
        std::string what = extra.empty() ? std::string("?") : extra.front();
        return Usage((what.rfind("-", 0) == 0 ? "unknown option '" : "unexpected argument '") + Shown(what) +
                     "' (see skyhen --help)");
    }
    if (dynamic_cast<const CLI::ValidationError*>(&e)) {
        // Help and the version are answered whatever else the line holds.
        if (cli.get_help_ptr()->count() > 0) return Help(cli);
        if (cli.count("--version") > 0) return Version();
        return Usage(FirstLine(e.what()));  // "--flag: " and the check's own message
    }
    if (dynamic_cast<const CLI::ArgumentMismatch*>(&e)) {
        // "--seed: 1 required N missing": say it the way the other messages do.
        std::string what = FirstLine(e.what());
        if (what.find("missing") != std::string::npos && what.find(':') != std::string::npos)
            return Usage(what.substr(0, what.find(':')) + ": expected a value");
        return Usage(what + " (see skyhen --help)");
    }
    return Usage(FirstLine(e.what()) + " (see skyhen --help)");
}

// What the command line asks for, or the exit status when it asks the program to stop (help,
// the version, or a mistake, already reported).
struct Parsed {
    Choices choices;
    std::optional<int> exitStatus;
};

Parsed ParseCommandLine(int argc, char** argv) {
    CLI::App cli{"Skyhen: guide a chicken through a scrolling city. Hold to hover, let go to jump.",
                 "skyhen"};
    cli.footer(kKeys);
    Flags f;
    AddFlags(cli, f);
    Parsed parsed;
    try {
        cli.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        parsed.exitStatus = Refused(cli, e);
        return parsed;
    }
    if (f.version) {
        parsed.exitStatus = Version();
        return parsed;
    }
    Choices& c = parsed.choices = f.choices;
    if (cli.count("--seed") > 0) c.seed = f.seed;
    if (cli.count("--scene") > 0) c.scene = f.scene;
    c.gamesServiceFails = f.gamesService == "fail";
    std::string why;
    if (!c.script.empty() && !c.headless) why = "--script: works only with --headless";
    else if (!c.script.empty()) why = Unreadable("--script", c.script);
    if (why.empty() && !c.replay.empty()) why = Unreadable("--replay", c.replay);
    if (!why.empty()) parsed.exitStatus = Usage(why);
    return parsed;
}

// A replay runs with the seed and scene it was recorded with, unless told otherwise. Only its
// header is read here (into `run`, when it is a run's); the runner reads the rest one line at a
// time. Empty, or the message.
std::string TakeReplayHeader(Choices& c, RecordingHeader& run) {
    ScriptReader header;
    ScriptLine first;
    std::string error;
    if (!header.Open(c.replay, error)) return error;
    if (!header.Next(first, error) && !error.empty()) return error;
    run = header.parser().header();
    const auto& seed = header.parser().seed();
    const auto& scene = header.parser().scene();
    if (!c.seed && seed) c.seed = seed;
    if (!c.scene && scene) {
        if (!IsSceneIndex(*scene))
            return Excerpt(c.replay, 200) + ":1: expected " + kSceneIndices + " in the header, got " +
                   std::to_string(*scene);
        c.scene = scene;
    }
    return {};
}

// Plays with no window, as fast as it can, printing what the script dumps.
int RunHeadlessGame(Engine& engine, const Choices& c) {
    RecordingAudio audio;
    engine.SetAudio(&audio);
    HeadlessOptions ho;
    ho.scene = c.scene.value_or(0);
    ho.frames = c.frames;
    ho.script = c.script;
    ho.record = c.record;
    ho.replay = c.replay;
    ho.shot = [&engine](const std::string& file, std::string& error) { return RenderShot(engine, file, error); };
    Autopilot pilot;
    ServiceRuns runs(engine, /*awaitTickets=*/true);
    ho.beforeFrame = [&pilot, &runs, autoplay = c.autoplay](Engine& e) {
        runs.BeforeFrame();
        if (autoplay) pilot.BeforeFrame(e);
    };
    int status = RunHeadless(engine, ho, std::cout, std::cerr);
    engine.SetAudio(nullptr);
    return status;
}

int RunWindowGame(Engine& engine, const Choices& c) {
    WindowOptions wo;
    wo.scene = c.scene.value_or(0);
    wo.frames = c.frames;
    wo.record = c.record;
    wo.replay = c.replay;
    Autopilot windowPilot;
    ServiceRuns windowRuns(engine, /*awaitTickets=*/false);
    wo.beforeFrame = [&windowPilot, &windowRuns, autoplay = c.autoplay](Engine& e) {
        WebBeforeFrame(e);
        windowRuns.BeforeFrame();
        if (autoplay) windowPilot.BeforeFrame(e);
    };
    return RunHostLoop(engine, wo);
}

// A seed of its own for each launch, from the system's source of randomness (the browser's
// crypto.getRandomValues under emscripten).
uint64_t LaunchSeed() {
    std::random_device source;
    return (static_cast<uint64_t>(source()) << 32) ^ source();
}

int Run(int argc, char** argv) {
    Parsed parsed = ParseCommandLine(argc, argv);
    if (parsed.exitStatus) return *parsed.exitStatus;
    Choices& c = parsed.choices;
    RecordingHeader replayHeader;
    if (!c.replay.empty())
        if (auto why = TakeReplayHeader(c, replayHeader); !why.empty()) return Usage(why);

    ContentPaths content = FindContent(argc > 0 ? argv[0] : nullptr);
    EngineConfig cfg;
    cfg.contentRoot = content.contentRoot;
    cfg.assetRoots = content.assetRoots;
    // A run plays from the stored values its recording names, in a store of its own: the
    // player's own progress is neither read nor written.
    if (!replayHeader.isRun()) {
        auto dataDir = ChooseDataDir(c.dataDir);
        if (!dataDir) return 1;
        cfg.dataDir = *dataDir;
    }
    // A window (and the browser) plays new random numbers each launch; a headless run is the
    // same run each time unless told otherwise. A recording keeps the seed it was played with.
    cfg.seed = c.seed.value_or(c.headless ? 1 : LaunchSeed());
    cfg.gamesServiceFails = c.gamesServiceFails;
    cfg.service = c.service;
    // A replay plays what was recorded, offline: no account, no report, no run submitted.
    if (!c.replay.empty()) cfg.service = "none";
    if (!c.record.empty())
        if (auto why = RecordTargetClash(c.record, c.script, c.replay, cfg.dataDir); !why.empty()) return Usage(why);

    SettingsLock lock;
    if (!cfg.dataDir.empty()) {
        std::string why;
        if (!lock.Acquire(cfg.dataDir, why)) {
            std::cerr << "skyhen: " << why << '\n';
            return 1;
        }
    }

    Registry registry;
    RegisterAllComponents(registry);
    Engine engine(cfg, registry);
    engine.settings().SetLock(&lock);
    if (replayHeader.isRun()) {
        EngineScope scope(engine);
        ApplyRunHeader(engine, replayHeader);
    }
    return c.headless ? RunHeadlessGame(engine, c) : RunWindowGame(engine, c);
}

}  // namespace

int RunSkyhen(int argc, char** argv) {
    // A file size limit (ulimit -f) must refuse a write, which the settings store survives,
    // rather than kill the game with the session unsaved.
    ::signal(SIGXFSZ, SIG_IGN);
    CatchStopSignals();
    // The runtime reports its faults without exceptions; this only keeps a library's surprise
    // (a file system error, memory running out) from ending the program without a word.
    try {
        return EndAfterSignal(Run(argc, argv));
    } catch (const std::exception& e) {
        std::cerr << "skyhen: stopped by an internal error: " << e.what() << '\n';
        return 1;
    }
}

}  // namespace sky

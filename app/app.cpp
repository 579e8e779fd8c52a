#include "app/app.h"

#include <signal.h>

#include <charconv>
#include <fstream>
#include <iostream>
#include <optional>
#include <string>

#include <CLI/CLI.hpp>

#include "app/autoplay.h"
#include "app/paths.h"
#include "app/register_all.h"
#include "platform/core/engine.h"
#include "platform/core/settings_lock.h"
#include "platform/headless/recording_audio.h"
#include "platform/headless/runner.h"
#include "platform/headless/script.h"
#include "platform/reflect.h"

#if defined(SKYHEN_HAVE_SDL) && __has_include("platform/sdl/window.h")
#include "platform/sdl/window.h"
#define SKYHEN_WINDOW 1
#endif
#if defined(SKYHEN_HAVE_SDL) && __has_include("platform/sdl/offscreen.h")
#include "platform/sdl/offscreen.h"
#define SKYHEN_OFFSCREEN 1
#endif

namespace sky {

namespace {

constexpr const char* kVersion = "0.1";

constexpr const char* kKeys = R"(Keys:
  Space, Up or W   hold to hover, let go to jump
  F                Fever
  P                pause / resume
  Escape           back
  Tab              options (arrows move and change, Space or Enter picks)
  O                fill the gauges (test key)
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
  B                back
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

bool Readable(const std::string& file) {
    std::ifstream in(file);
    return static_cast<bool>(in);
}

std::string FirstLine(const std::string& s) { return s.substr(0, s.find('\n')); }

#ifdef SKYHEN_WINDOW
// Fills the settings the window backend takes; fields it does not have are left out.
template <class W>
void FillWindowOptions(W& w, const Choices& c) {
    if constexpr (requires { w.scene; }) w.scene = c.scene.value_or(0);
    if constexpr (requires { w.frames; }) w.frames = c.frames;
    if constexpr (requires { w.record; }) w.record = c.record;
    if constexpr (requires { w.replay; }) w.replay = c.replay;
    if constexpr (requires { w.autoplay; }) w.autoplay = c.autoplay;
}
#endif

int Run(int argc, char** argv) {
    CLI::App cli{"Skyhen: guide a chicken through a scrolling city. Hold to hover, let go to jump.",
                 "skyhen"};
    cli.footer(kKeys);
    Choices c;
    std::string seedText, sceneText, framesText, gamesText;
    bool version = false;
    cli.add_flag("--headless", c.headless, "Run with no window at a fixed 1/60 s step");
    cli.add_option("--seed", seedText, "Seed of the game's random numbers (default 1)")->type_name("N");
    cli.add_option("--data-dir", c.dataDir, "Folder of the settings database (default $XDG_DATA_HOME/skyhen)")
        ->type_name("DIR");
    cli.add_option("--scene", sceneText,
                   "Scene to start in: 0 opening, 1 menu, 2 play, 3 hidden stage, 4 ending (default 0)")
        ->type_name("0..4");
    cli.add_option("--frames", framesText, "Stop after N frames (headless default: the script's end, or 600)")
        ->type_name("N");
    cli.add_option("--script", c.script, "Headless: run the script's lines and print its dumps")->type_name("FILE");
    cli.add_option("--record", c.record, "Write the session's input to FILE")->type_name("FILE");
    cli.add_option("--replay", c.replay, "Play back a recorded session")->type_name("FILE");
    cli.add_option("--games-service", gamesText, "Whether sign-in to the games service succeeds (default ok)")
        ->type_name("ok|fail");
    cli.add_flag("--autoplay", c.autoplay, "Let the computer play");
    cli.add_flag("--version", version, "Print the version and exit");

    try {
        cli.parse(argc, argv);
    } catch (const CLI::CallForHelp&) {
        std::cout << cli.help();
        return 0;
    } catch (const CLI::ExtrasError&) {
        // "--scene --data-dir DIR" hands "--data-dir" to --scene and leaves DIR over: name the
        // flag that lost its value rather than the stray word.
        for (auto* opt : cli.get_options()) {
            auto results = opt->results();
            if (!results.empty() && results.front().rfind("--", 0) == 0)
                return Usage(opt->get_name() + ": expected a value, got the flag " + results.front());
        }
        auto extra = cli.remaining();
        std::string what = extra.empty() ? std::string("?") : extra.front();
        return Usage((what.rfind("-", 0) == 0 ? "unknown option '" : "unexpected argument '") + what +
                     "' (see skyhen --help)");
    } catch (const CLI::ArgumentMismatch& e) {
        // "--seed: 1 required N missing": say it the way the other messages do.
        std::string what = FirstLine(e.what());
        if (what.find("missing") != std::string::npos && what.find(':') != std::string::npos)
            return Usage(what.substr(0, what.find(':')) + ": expected a value");
        return Usage(what + " (see skyhen --help)");
    } catch (const CLI::ParseError& e) {
        return Usage(FirstLine(e.what()) + " (see skyhen --help)");
    }

    if (version) {
        std::cout << "skyhen " << kVersion << '\n';
        return 0;
    }
    if (!seedText.empty()) {
        uint64_t seed = 0;
        if (!ParseNumber(seedText, seed)) return Usage("--seed: expected a whole number 0 or more, got " + seedText);
        c.seed = seed;
    }
    if (!sceneText.empty()) {
        int scene = -1;
        if (!ParseNumber(sceneText, scene) || scene < 0 || scene > 4)
            return Usage("--scene: expected a scene index 0-4, got " + sceneText);
        c.scene = scene;
    }
    if (!framesText.empty() && (!ParseNumber(framesText, c.frames) || c.frames < 0))
        return Usage("--frames: expected a number of frames (0 or more), got " + framesText);
    if (!gamesText.empty()) {
        if (gamesText != "ok" && gamesText != "fail")
            return Usage("--games-service: expected ok or fail, got " + gamesText);
        c.gamesServiceFails = gamesText == "fail";
    }
    if (!c.script.empty() && !c.headless) return Usage("--script: works only with --headless");
    if (!c.script.empty() && !Readable(c.script)) return Usage("--script: cannot read '" + c.script + "'");
    if (!c.replay.empty() && !Readable(c.replay)) return Usage("--replay: cannot read '" + c.replay + "'");
    if (!c.record.empty() && !c.replay.empty() && c.record == c.replay)
        return Usage("--record: would overwrite the --replay file '" + c.replay + "'");

    // A replay runs with the seed and scene it was recorded with, unless told otherwise.
    if (!c.replay.empty()) {
        Script header;
        std::string error;
        if (!LoadScript(c.replay, header, error)) return Usage(error);
        if (!c.seed && header.seed) c.seed = header.seed;
        if (!c.scene && header.scene) {
            if (*header.scene < 0 || *header.scene > 4)
                return Usage(c.replay + ": expected a scene index 0-4 in the header, got " +
                             std::to_string(*header.scene));
            c.scene = header.scene;
        }
    }
#ifndef SKYHEN_WINDOW
    if (!c.headless) {
        std::cerr << "skyhen: this build has no window; run with --headless\n";
        return 1;
    }
#endif

    ContentPaths content = FindContent(argc > 0 ? argv[0] : nullptr);
    EngineConfig cfg;
    cfg.contentRoot = content.contentRoot;
    cfg.assetRoots = content.assetRoots;
    cfg.dataDir = c.dataDir.empty() ? DefaultDataDir() : std::filesystem::path(c.dataDir);
    cfg.seed = c.seed.value_or(1);
    cfg.gamesServiceFails = c.gamesServiceFails;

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

    if (c.headless) {
        RecordingAudio audio;
        engine.SetAudio(&audio);
        HeadlessOptions ho;
        ho.scene = c.scene.value_or(0);
        ho.frames = c.frames;
        ho.script = c.script;
        ho.record = c.record;
        ho.replay = c.replay;
#ifdef SKYHEN_OFFSCREEN
        ho.shot = [&engine](const std::string& file, std::string& error) { return RenderShot(engine, file, error); };
#endif
        Autopilot pilot;
        if (c.autoplay) ho.beforeFrame = [&pilot](Engine& e) { pilot.BeforeFrame(e); };
        int status = RunHeadless(engine, ho, std::cout, std::cerr);
        engine.SetAudio(nullptr);
        return status;
    }
#ifdef SKYHEN_WINDOW
    WindowOptions wo;
    FillWindowOptions(wo, c);
    Autopilot windowPilot;
    if (c.autoplay) wo.beforeFrame = [&windowPilot](Engine& e) { windowPilot.BeforeFrame(e); };
    return RunWindow(engine, wo);
#else
    return 1;  // refused above
#endif
}

}  // namespace

int RunSkyhen(int argc, char** argv) {
    // A file size limit (ulimit -f) must refuse a write, which the settings store survives,
    // rather than kill the game with the session unsaved.
    ::signal(SIGXFSZ, SIG_IGN);
    // The runtime reports its faults without exceptions; this only keeps a library's surprise
    // (a file system error, memory running out) from ending the program without a word.
    try {
        return Run(argc, argv);
    } catch (const std::exception& e) {
        std::cerr << "skyhen: stopped by an internal error: " << e.what() << '\n';
        return 1;
    }
}

}  // namespace sky

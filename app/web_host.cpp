#include "app/web_host.h"

#include "platform/sdl/window.h"

#ifdef __EMSCRIPTEN__
#include <string>

#include <emscripten.h>

#include <nlohmann/json.hpp>

#include "app/probe.h"
#include "platform/core/engine.h"
#include "platform/input.h"
#include "platform/scene_index.h"
#include "platform/settings.h"

namespace {
sky::Engine* gEngine = nullptr;
std::string gAnswer;

// What the page does for a phone player follows the run (tools/web/app.js): the screen kept
// awake while a run is live, a vibration on a hit and as Fever starts, storage kept once a run
// has been played to its end. Read once a frame from the play scenes' own fields.
struct RunWatch {
    bool running = false;
    bool ended = false;
    bool fever = false;
    float life = -1;
    int scene = -1;
};
RunWatch gWatch;

// The play scene and the hidden stage hold a run; the others are menus and scenes.
bool HoldsRun(int scene) { return scene == sky::kPlayScene || scene == sky::kUFOScene; }

void Tell(const char* hook, const std::string& argument) {
    emscripten_run_script(("Module['" + std::string(hook) + "'] && Module['" + hook + "'](" + argument + ")").c_str());
}

void WatchRun(sky::Engine& engine) {
    RunWatch now;
    now.scene = engine.activeScene();
    if (HoldsRun(now.scene)) {
        auto state = nlohmann::json::parse(
            sky::Probe(engine, "dump Game Manager/PauseSystem.Paused Game Manager/GameManeger.PlayerDead "
                               "Player Character/Player.Cleared Player Character/Player.life "
                               "Player Character/Player.FeverAble"),
            nullptr, false);
        if (state.is_object() && !state.contains("error")) {
            bool paused = state.value("Game Manager/PauseSystem.Paused", false);
            now.ended = state.value("Game Manager/GameManeger.PlayerDead", false) ||
                        state.value("Player Character/Player.Cleared", false);
            now.running = !paused && !now.ended;
            now.fever = state.value("Player Character/Player.FeverAble", false);
            now.life = state.value("Player Character/Player.life", -1.f);
        }
    }
    const bool sameRun = now.scene == gWatch.scene;
    if (now.running != gWatch.running) Tell("onRunState", now.running ? "true" : "false");
    if (sameRun && now.ended && !gWatch.ended) Tell("onRunFinished", "");
    auto buzz = [] { return sky::Settings::GetInt(sky::kVibrationKey, 1) != 0; };
    // A life lost in a live run, the last one too (the hit or the fall that ends it).
    if (sameRun && gWatch.running && gWatch.life >= 0 && now.life >= 0 && now.life < gWatch.life && buzz())
        Tell("onHaptic", "'hit'");
    if (sameRun && now.fever && !gWatch.fever && buzz()) Tell("onHaptic", "'fever'");
    gWatch = now;
}
}  // namespace

// The page's test hook (Module.probe in tools/web/pre.js): see app/probe.h.
extern "C" EMSCRIPTEN_KEEPALIVE const char* skyhen_probe(const char* query) {
    gAnswer = gEngine ? sky::Probe(*gEngine, query ? query : "") : std::string(R"({"error":"the game has not started"})");
    return gAnswer.c_str();
}

// The page is being hidden (tools/web/pre.js): the browser stops the frame loop of a hidden
// tab at once, so the game hears now what a window losing focus tells it. A live run pauses,
// and the counters it keeps are written, before the page flushes the data folder.
extern "C" EMSCRIPTEN_KEEPALIVE void skyhen_hidden() {
    if (gEngine) gEngine->ApplicationPause(true);
}

namespace sky {

namespace {

void TellPageGameEnded(int status) {
    emscripten_run_script(("Module.onGameEnded && Module.onGameEnded(" + std::to_string(status) + ")").c_str());
}

void BrowserFrame(void* session) {
    auto* window = static_cast<GameWindow*>(session);
    // The page calls this on every animation frame, at the screen's rate (60, 90, 120, 144 Hz,
    // or uneven); the window runs the game frames that real time has made due, 60 a second.
    if (window->Step(emscripten_get_now() / 1000.0)) return;
    emscripten_cancel_main_loop();
    int status = window->Finish();
    TellPageGameEnded(status);
}

}  // namespace

int RunHostLoop(Engine& engine, const WindowOptions& options) {
    // Made once and never destroyed: the page's main loop uses it for as long as the page runs.
    auto* window = new GameWindow(engine, options);
    if (!window->Start()) {
        int status = window->Finish();
        TellPageGameEnded(status);
        return status;
    }
    // The browser calls the step (once per animation frame, never while the tab is hidden).
    // Simulating an endless loop leaves main() by a thrown unwind, without unwinding its stack,
    // so the engine and options it holds stay valid for every later frame.
    emscripten_set_main_loop_arg(BrowserFrame, window, 0, 1);
    return 0;  // not reached
}

void WebBeforeFrame(Engine& engine) {
    if (!gEngine) {
        gEngine = &engine;
        EM_ASM({
            Module['firstFrameAt'] = performance.now();
            if (Module['onFirstFrame']) Module['onFirstFrame']();
        });
    }
    WatchRun(engine);
}

}  // namespace sky
#else
namespace sky {

int RunHostLoop(Engine& engine, const WindowOptions& options) { return RunWindow(engine, options); }

void WebBeforeFrame(Engine&) {}

}  // namespace sky
#endif

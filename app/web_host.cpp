#include "app/web_host.h"

#include "platform/sdl/window.h"

#ifdef __EMSCRIPTEN__
#include <string>

#include <emscripten.h>

#include "app/probe.h"
#include "app/run_watch.h"
#include "platform/core/engine.h"
#include "platform/input.h"
#include "platform/settings.h"

namespace {
sky::Engine* gEngine = nullptr;
std::string gAnswer;
sky::RunWatch gWatch;

void Tell(const char* hook, const std::string& argument) {
    emscripten_run_script(("Module['" + std::string(hook) + "'] && Module['" + hook + "'](" + argument + ")").c_str());
}

// What the page does for a phone player follows the run (app/run_watch.h).
void WatchRun(sky::Engine& engine) {
    const bool vibrate = sky::Input::CanVibrate() && sky::Settings::GetInt(sky::kVibrationKey, 1) != 0;
    const sky::RunNews news = gWatch.See(sky::ReadRunFacts(engine), vibrate);
    if (news.runningChanged) Tell("onRunState", news.running ? "true" : "false");
    if (news.finished) Tell("onRunFinished", "");
    if (news.hit) Tell("onHaptic", "'hit'");
    if (news.fever) Tell("onHaptic", "'fever'");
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
        // The options offer the vibration switch only where the phone has a vibrator.
        engine.SetCanVibrate(EM_ASM_INT({ return typeof navigator.vibrate === 'function' ? 1 : 0; }) != 0);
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

#include "app/web_host.h"

#ifdef __EMSCRIPTEN__
#include <string>

#include <emscripten.h>

#include "app/probe.h"
#include "platform/core/engine.h"

namespace {
sky::Engine* gEngine = nullptr;
std::string gAnswer;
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

void WebBeforeFrame(Engine& engine) {
    if (!gEngine) {
        gEngine = &engine;
        EM_ASM({ Module['firstFrameAt'] = performance.now(); });
    }
}

}  // namespace sky
#else
namespace sky {
void WebBeforeFrame(Engine&) {}
}  // namespace sky
#endif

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

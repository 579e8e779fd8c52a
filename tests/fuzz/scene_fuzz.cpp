// Scene and template files from untrusted bytes: loading must fail with a message or succeed,
// never crash. The input is loaded as scene and, when it parses, run for a few frames.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include "app/register_all.h"
#include "platform/core/engine.h"
#include "platform/reflect.h"

namespace {
sky::Registry& Types() {
    static sky::Registry* r = [] {
        auto* reg = new sky::Registry();
        sky::RegisterAllComponents(*reg);
        return reg;
    }();
    return *r;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::filesystem::path file =
        std::filesystem::temp_directory_path() / ("skyhen-fuzz-scene-" + std::to_string(::getpid()) + ".json");
    {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    sky::EngineConfig cfg;
    cfg.contentRoot = SKYHEN_SOURCE_DIR;  // templates and assets of the real game
    cfg.assetRoots = {SKYHEN_SOURCE_DIR};
    cfg.quiet = true;
    sky::Engine engine(cfg, Types());
    sky::LoadError err;
    if (engine.LoadSceneFile(file, 2, &err)) {
        for (int i = 0; i < 3; ++i) engine.Frame(1.f / 60);
    } else if (err.message.empty() || err.message.find('\n') != std::string::npos) {
        __builtin_trap();  // a failure must say what failed, on one line
    }
    return 0;
}

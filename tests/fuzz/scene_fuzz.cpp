// Scene and template files from untrusted bytes: loading must fail with a message or succeed,
// never crash or hang. The input is loaded as scene and, when it parses, run for a few frames.
// Its templates are the game's own plus a few of tests/fuzz/templates, which copy themselves
// or each other, so that the corpus can reach template cycles.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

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
// A content folder of the game's scenes, config and templates (linked) with the fuzz templates.
const std::filesystem::path& ContentRoot() {
    static const std::filesystem::path root = [] {
        namespace fs = std::filesystem;
        fs::path dir = fs::temp_directory_path() / ("skyhen-fuzz-content-" + std::to_string(::getpid()));
        std::error_code ec;
        fs::remove_all(dir, ec);
        fs::create_directories(dir / "scenes" / "templates", ec);
        fs::path source = SKYHEN_SOURCE_DIR;
        fs::create_directory_symlink(source / "config", dir / "config", ec);
        for (auto& e : fs::directory_iterator(source / "scenes" / "templates", ec))
            fs::create_symlink(e.path(), dir / "scenes" / "templates" / e.path().filename(), ec);
        for (auto& e : fs::directory_iterator(source / "tests" / "fuzz" / "templates", ec))
            fs::copy_file(e.path(), dir / "scenes" / "templates" / e.path().filename(), ec);
        std::atexit([] {
            std::error_code ignored;
            fs::remove_all(fs::temp_directory_path() / ("skyhen-fuzz-content-" + std::to_string(::getpid())), ignored);
        });
        return dir;
    }();
    return root;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::filesystem::path file = [] {
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove(
                std::filesystem::temp_directory_path() / ("skyhen-fuzz-scene-" + std::to_string(::getpid()) + ".json"),
                ignored);
        });
        return std::filesystem::temp_directory_path() / ("skyhen-fuzz-scene-" + std::to_string(::getpid()) + ".json");
    }();
    {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    sky::EngineConfig cfg;
    cfg.contentRoot = ContentRoot();
    cfg.assetRoots = {SKYHEN_SOURCE_DIR};
    cfg.quiet = true;
    sky::Engine engine(cfg, Types());
    sky::EngineScope scope(engine);
    sky::LoadError err;
    if (engine.LoadSceneFile(file, 2, &err)) {
        for (int i = 0; i < 3; ++i) engine.Frame(1.f / 60);
    } else if (err.message.empty() || err.message.find('\n') != std::string::npos) {
        __builtin_trap();  // a failure must say what failed, on one line
    }
    return 0;
}

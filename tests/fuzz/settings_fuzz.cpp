// The settings file from untrusted bytes (a damaged disk, another program's file, a hand edit):
// opening, reading, writing and closing the store must never crash, and the store must always
// answer with its values. A file SQLite calls corrupt, or one not laid out as the game's own, is
// moved aside, never deleted.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

#include "platform/core/settings_store.h"

namespace fs = std::filesystem;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const fs::path dir = [] {
        fs::path d = fs::temp_directory_path() / ("skyhen-fuzz-settings-" + std::to_string(::getpid()));
        std::atexit([] {
            std::error_code ignored;
            fs::remove_all(fs::temp_directory_path() / ("skyhen-fuzz-settings-" + std::to_string(::getpid())), ignored);
        });
        return d;
    }();
    std::error_code ec;
    fs::remove_all(dir, ec);
    fs::create_directories(dir, ec);
    {
        std::ofstream out(dir / "settings.db", std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    {
        sky::SettingsStore store(dir, true);
        for (const auto& [key, value] : store.All()) {
            if (!store.Has(key) || store.Get(key, ~value) != value) __builtin_trap();  // what it lists, it reads
        }
        store.Raise("HitCount", 100);
        if (store.Get("HitCount", 0) < 100) __builtin_trap();  // a raised value never reads lower
        store.Set("TutorialTime", 1);
        store.BeginBatch();
        store.Raise("High Score", 60);
        store.Delete("JumpCountA");
        store.EndBatch();
        if (store.Has("JumpCountA")) __builtin_trap();
        store.Flush(false);
    }
    // What was there is still there: in place, or moved aside as broken or not the game's own.
    bool kept = fs::exists(dir / "settings.db", ec);
    for (auto& e : fs::directory_iterator(dir, ec)) {
        std::string name = e.path().filename().string();
        kept = kept || name.rfind("settings.db.broken-", 0) == 0 || name.rfind("settings.db.foreign-", 0) == 0;
    }
    if (!kept) __builtin_trap();
    return 0;
}

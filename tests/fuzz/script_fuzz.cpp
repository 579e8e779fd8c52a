// Headless scripts and recordings (the replay format) from untrusted bytes: parsing either
// succeeds or names the line that failed.
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/headless/script.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    sky::Script script;
    std::string error;
    if (!sky::ParseScript(text, "fuzz.txt", script, error)) {
        if (error.rfind("fuzz.txt:", 0) != 0) __builtin_trap();
        return 0;
    }
    long last = -1;
    for (const auto& line : script.lines) {
        if (line.frame < last) __builtin_trap();  // frames never go backwards
        last = line.frame;
    }
    return 0;
}

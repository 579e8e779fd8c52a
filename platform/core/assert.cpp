// What a failed assertion does (platform/assert.h).
#include "platform/assert.h"

#include <cstdio>
#include <cstdlib>

namespace sky {

void AssertFailed(const char* condition, const char* message, const char* file, int line) {
    std::fprintf(stderr, "skyhen: assertion failed: %s (%s) at %s:%d\n", message, condition, file, line);
    std::fflush(stderr);
    std::abort();
}

}  // namespace sky

// Assertions for programmer mistakes: what a correct program never does, such as registering
// two component types under one name, reading a handle that no world ever gave out, or starting
// a frame from inside a frame. Content and runtime faults (a broken file, a refused write) are
// not programmer mistakes: they are logged and the game goes on.
//
// In a build with assertions (Debug, the sanitizer build, or -DSKYHEN_ASSERTS=ON) a failed one
// prints what and where on stderr and stops the program. Otherwise it compiles to nothing, so
// each one is followed by the safe return the program takes in a Release build:
//
//   SKY_ASSERT(!inFrame_, "a frame started inside a frame");
//   if (inFrame_) return;
#pragma once

namespace sky {

#if defined(SKYHEN_ASSERTS)
inline constexpr bool kAssertsEnabled = true;
#else
inline constexpr bool kAssertsEnabled = false;
#endif

// Prints "skyhen: assertion failed: <message> (<condition>) at <file>:<line>" and aborts.
[[noreturn]] void AssertFailed(const char* condition, const char* message, const char* file, int line);

}  // namespace sky

#if defined(SKYHEN_ASSERTS)
#define SKY_ASSERT(condition, message) \
    ((condition) ? static_cast<void>(0) : ::sky::AssertFailed(#condition, message, __FILE__, __LINE__))
#else
// Not evaluated, but still compiled: a condition that stops building shows in every build.
#define SKY_ASSERT(condition, message) static_cast<void>(sizeof(!(condition)))
#endif

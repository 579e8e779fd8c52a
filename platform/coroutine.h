// C++20 coroutine support under one name. libc++ 13 (the browser build's standard library) still
// keeps it in <experimental/coroutine>, inside std::experimental.
#pragma once

#if __has_include(<coroutine>)
#include <coroutine>
namespace sky::co {
using std::coroutine_handle;
using std::suspend_always;
using std::suspend_never;
}  // namespace sky::co
#else
#include <experimental/coroutine>
namespace sky::co {
using std::experimental::coroutine_handle;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}  // namespace sky::co
#endif

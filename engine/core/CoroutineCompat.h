#pragma once

// The web toolchain's standard library ships only the experimental header.
#if __has_include(<coroutine>)
#include <coroutine>
namespace sw::co {
using std::coroutine_handle;
using std::suspend_always;
using std::suspend_never;
}  // namespace sw::co
#else
#include <experimental/coroutine>
namespace sw::co {
using std::experimental::coroutine_handle;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}  // namespace sw::co
#endif

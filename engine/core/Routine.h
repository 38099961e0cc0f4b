#pragma once

// Timed routines: C++20 coroutines that belong to a component.
//
// A function returning `Routine` is a routine body. `Component::StartRoutine`
// runs its first step at once; every later step is resumed by the frame loop
// after the frame handlers, never inside a physics step. A routine waits with
// `co_await NextFrame{}` or `co_await wait` where `wait` is a reusable
// `WaitSeconds`. Arguments are copied into the routine's frame, so take them by
// value or by `Ref`, never by reference: a reference dangles across a wait.
//
// Frames come from a free list of size classes, so starting routines in steady
// play allocates nothing once the first few have been made.

#include <cstddef>
#include <cstdint>
#include <exception>

#include "engine/core/CoroutineCompat.h"

namespace sw {

class RoutineScheduler;

class Routine {
 public:
  struct promise_type {
    RoutineScheduler* scheduler = nullptr;
    uint32_t entry = 0;
    std::exception_ptr error;

    Routine get_return_object() {
      return Routine(co::coroutine_handle<promise_type>::from_promise(*this));
    }
    co::suspend_always initial_suspend() noexcept { return {}; }
    co::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { error = std::current_exception(); }

    static void* operator new(std::size_t size);
    static void operator delete(void* p, std::size_t size);
  };

  Routine(Routine&& o) noexcept : handle_(o.handle_) { o.handle_ = {}; }
  Routine& operator=(Routine&&) = delete;
  Routine(const Routine&) = delete;
  ~Routine() {
    if (handle_) handle_.destroy();
  }

  /// Hands the coroutine over to whoever runs it.
  co::coroutine_handle<promise_type> Release() {
    auto h = handle_;
    handle_ = {};
    return h;
  }

 private:
  explicit Routine(co::coroutine_handle<promise_type> h) : handle_(h) {}
  co::coroutine_handle<promise_type> handle_;
};

/// Identifies one started routine, to stop it alone. Stale handles are ignored.
struct RoutineHandle {
  uint32_t entry = 0;
  uint32_t generation = 0;
  explicit operator bool() const { return generation != 0; }
};

/// Resumes the routine in the next frame.
struct NextFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(co::coroutine_handle<Routine::promise_type> h) const;
  void await_resume() const noexcept {}
};

/// Waits `seconds` of game time (scaled). The duration is fixed when the wait
/// is made; keep one and await it again to reuse it.
class WaitSeconds {
 public:
  explicit WaitSeconds(float seconds = 0) : seconds_(seconds) {}
  float Seconds() const { return seconds_; }

  bool await_ready() const noexcept { return false; }
  void await_suspend(co::coroutine_handle<Routine::promise_type> h) const;
  void await_resume() const noexcept {}

 private:
  float seconds_;
};

/// Waits `seconds` of unscaled real time.
class WaitSecondsRealtime {
 public:
  explicit WaitSecondsRealtime(float seconds = 0) : seconds_(seconds) {}
  bool await_ready() const noexcept { return false; }
  void await_suspend(co::coroutine_handle<Routine::promise_type> h) const;
  void await_resume() const noexcept {}

 private:
  float seconds_;
};

}  // namespace sw

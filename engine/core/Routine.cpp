/*
 * Recycles coroutine frames through free lists by size and turns each co_await into a wait
 * recorded in the scheduler. RoutineScheduler::Start fills in the promise's scheduler and entry
 * before the first resume, and the awaitables rely on both to name the waiting routine. ResumeDue
 * later continues it.
 */
#include "engine/core/Routine.h"

#include <new>
#include <vector>

#include "engine/core/RoutineScheduler.h"

namespace sw {
namespace {

// Coroutine frames by size class of 64 bytes up to 4 KiB; larger frames go to
// the general heap. Freed frames are kept for the next routine of their class.
constexpr std::size_t kGranule = 64;
constexpr std::size_t kClasses = 64;

struct FramePool {
  std::vector<void*> free[kClasses];
  ~FramePool() {
    for (auto& list : free)
      for (void* p : list) ::operator delete(p);
  }
};

FramePool& Pool() {
  static FramePool pool;
  return pool;
}

// Rounds up: 100 bytes gives (100 + 63) / 64 = 2, a 128-byte block. The largest pooled size is
// 4032 bytes, as 4033 already gives class 64.
std::size_t ClassOf(std::size_t size) {
  return (size + kGranule - 1) / kGranule;
}

}  // namespace

void* Routine::promise_type::operator new(std::size_t size) {
  std::size_t cls = ClassOf(size);
  if (cls >= kClasses) return ::operator new(size);
  auto& list = Pool().free[cls];
  if (!list.empty()) {
    void* p = list.back();
    list.pop_back();
    return p;
  }
  return ::operator new(cls* kGranule);
}

// The size must equal the one allocated with, since it alone selects the list the block returns
// to.
void Routine::promise_type::operator delete(void* p, std::size_t size) {
  std::size_t cls = ClassOf(size);
  if (cls >= kClasses) {
    ::operator delete(p);
    return;
  }
  Pool().free[cls].push_back(p);
}

void NextFrame::await_suspend(co::coroutine_handle<Routine::promise_type> h) const {
  h.promise().scheduler->WaitFrame(h.promise().entry);
}

void WaitSeconds::await_suspend(co::coroutine_handle<Routine::promise_type> h) const {
  auto& p = h.promise();
  p.scheduler->WaitUntil(p.entry, p.scheduler->GameTime() + seconds_);
}

void WaitSecondsRealtime::await_suspend(co::coroutine_handle<Routine::promise_type> h) const {
  auto& p = h.promise();
  p.scheduler->WaitUntilRealtime(p.entry, p.scheduler->RealTime() + seconds_);
}

}  // namespace sw

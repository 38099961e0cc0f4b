#include "engine/core/RoutineScheduler.h"

#include <algorithm>

#include "engine/core/Component.h"
#include "engine/core/World.h"

namespace sw {
namespace {
// Game time accumulates frame by frame in double precision; a wait whose
// length is a whole number of frames may land a hair short of its target.
// Waits within this margin of their end count as over.
constexpr double kWaitTolerance = 1e-7;
}  // namespace

RoutineScheduler::~RoutineScheduler() {
  for (Entry& e : entries_)
    if (e.live && e.handle) e.handle.destroy();
}

double RoutineScheduler::GameTime() const {
  return world_->Time().time;
}
double RoutineScheduler::RealTime() const {
  return world_->Time().unscaledTime;
}

RoutineHandle RoutineScheduler::Start(Component& owner, Routine routine) {
  auto handle = routine.Release();
  if (!handle) return {};
  uint32_t index;
  if (!freeEntries_.empty()) {
    index = freeEntries_.back();
    freeEntries_.pop_back();
  } else {
    index = static_cast<uint32_t>(entries_.size());
    entries_.emplace_back();
  }
  Entry& e = entries_[index];
  e.handle = handle;
  e.owner = &owner;
  e.live = true;
  e.wait = Wait::None;
  e.stopRequested = false;
  handle.promise().scheduler = this;
  handle.promise().entry = index;
  e.ownerSlot = static_cast<uint32_t>(owner.routines_.size());
  owner.routines_.push_back(index);
  RoutineHandle result{index, e.generation};
  Step(index);
  return result;
}

void RoutineScheduler::Step(uint32_t index) {
  Entry* e = &entries_[index];
  e->running = true;
  e->wait = Wait::None;
  auto handle = e->handle;
  handle.resume();
  e = &entries_[index];  // the routine may have started others and grown the vector
  e->running = false;
  auto& promise = handle.promise();
  if (promise.error) {
    std::exception_ptr error = promise.error;
    promise.error = nullptr;
    Component& owner = *e->owner;
    try {
      std::rethrow_exception(error);
    } catch (const std::exception& ex) {
      world_->ReportFailure(owner, "routine", ex.what());
    } catch (...) {
      world_->ReportFailure(owner, "routine", "unknown error");
    }
    Finish(index);
  } else if (handle.done() || e->stopRequested) {
    Finish(index);
  }
}

void RoutineScheduler::Finish(uint32_t index) {
  Entry& e = entries_[index];
  if (!e.live) return;
  // Swap-remove from the owner's list: a component with many routines (the
  // pool's delayed returns) ends each in constant time.
  auto& list = e.owner->routines_;
  uint32_t last = list.back();
  list[e.ownerSlot] = last;
  entries_[last].ownerSlot = e.ownerSlot;
  list.pop_back();
  auto handle = e.handle;
  e.live = false;
  e.handle = {};
  e.owner = nullptr;
  ++e.generation;
  freeEntries_.push_back(index);
  handle.destroy();
}

void RoutineScheduler::Stop(RoutineHandle h) {
  if (h.entry >= entries_.size()) return;
  Entry& e = entries_[h.entry];
  if (!e.live || e.generation != h.generation) return;
  if (e.running)
    e.stopRequested = true;  // ends at its next suspension; its frame is in use now
  else
    Finish(h.entry);
}

void RoutineScheduler::StopAll(Component& owner) {
  // From the back: finishing an entry moves the list's last entry into its place.
  size_t n = owner.routines_.size();
  while (n-- > 0) {
    if (n >= owner.routines_.size()) continue;
    uint32_t index = owner.routines_[n];
    Entry& e = entries_[index];
    if (e.running)
      e.stopRequested = true;
    else
      Finish(index);
  }
}

uint64_t RoutineScheduler::FirstFrameAfterNow() const {
  // Between frames, `frameCount` already names the next frame.
  const TimeState& t = world_->Time();
  return t.inFrame ? t.frameCount + 1 : t.frameCount;
}

void RoutineScheduler::WaitFrame(uint32_t entry) {
  Entry& e = entries_[entry];
  e.wait = Wait::Frame;
  e.resumeFrame = FirstFrameAfterNow();
}

void RoutineScheduler::WaitUntil(uint32_t entry, double gameTime) {
  Entry& e = entries_[entry];
  e.wait = Wait::GameTime;
  e.resumeAt = gameTime;
  e.resumeFrame = FirstFrameAfterNow();
}

void RoutineScheduler::WaitUntilRealtime(uint32_t entry, double realTime) {
  Entry& e = entries_[entry];
  e.wait = Wait::RealTime;
  e.resumeAt = realTime;
  e.resumeFrame = FirstFrameAfterNow();
}

void RoutineScheduler::ResumeDue() {
  const TimeState& t = world_->Time();
  size_t n = entries_.size();
  for (size_t i = 0; i < n; ++i) {
    Entry& e = entries_[i];
    if (!e.live || e.running || t.frameCount < e.resumeFrame) continue;
    bool due = false;
    switch (e.wait) {
      case Wait::Frame:
        due = true;
        break;
      case Wait::GameTime:
        due = t.time + kWaitTolerance >= e.resumeAt;
        break;
      case Wait::RealTime:
        due = t.unscaledTime + kWaitTolerance >= e.resumeAt;
        break;
      case Wait::None:
        break;
    }
    if (due) Step(static_cast<uint32_t>(i));
  }
}

}  // namespace sw

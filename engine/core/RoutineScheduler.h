#pragma once

// Owns every running routine. Entries live in one vector reused through a
// free list; the frame loop resumes due entries in entry order, so the order
// is a pure function of what was started and stopped.

#include <cstdint>
#include <vector>

#include "engine/core/Routine.h"

namespace sw {

class Component;
class World;

class RoutineScheduler {
 public:
  explicit RoutineScheduler(World& world) : world_(&world) {}
  ~RoutineScheduler();

  RoutineHandle Start(Component& owner, Routine routine);
  void Stop(RoutineHandle handle);
  void StopAll(Component& owner);
  /// Resumes every routine whose wait is over; called once per frame.
  void ResumeDue();
  size_t RunningCount() const { return entries_.size() - freeEntries_.size(); }

  // Called by the awaitables from inside a routine.
  void WaitFrame(uint32_t entry);
  void WaitUntil(uint32_t entry, double gameTime);
  void WaitUntilRealtime(uint32_t entry, double realTime);
  double GameTime() const;
  double RealTime() const;

 private:
  enum class Wait : uint8_t { None, Frame, GameTime, RealTime };
  struct Entry {
    co::coroutine_handle<Routine::promise_type> handle;
    Component* owner = nullptr;
    uint32_t ownerSlot = 0;  // position in the owner's list, for O(1) removal
    uint32_t generation = 1;
    Wait wait = Wait::None;
    bool live = false;
    bool running = false;
    bool stopRequested = false;
    uint64_t resumeFrame = 0;  // the first frame that may resume it
    double resumeAt = 0;
  };

  /// Runs one step; afterwards ends the entry if it finished, failed or was stopped.
  void Step(uint32_t index);
  void Finish(uint32_t index);
  uint64_t FirstFrameAfterNow() const;

  World* world_;
  std::vector<Entry> entries_;
  std::vector<uint32_t> freeEntries_;
};

}  // namespace sw

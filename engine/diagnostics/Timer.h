#pragma once

#include "engine/core/Component.h"
#include "engine/core/EventList.h"
#include "engine/core/Routine.h"

namespace sw {

/// Invokes `onElapsed` `delay` seconds of game time after it starts, and
/// again every `delay` while `repeat` is set, `count` times at most (0: no
/// limit). Runs as a timed routine, so it stops with its entity.
class Timer : public Component {
 public:
  void OnEnable() override;
  /// Bound by event lists: starts counting again from now.
  void Restart();
  /// Counts as though `seconds` of game time had passed since it started
  /// counting: the firings due in them are dropped without running
  /// `onElapsed` (they count towards `count`), the rest come that much
  /// sooner. A firing due exactly at `seconds` still runs, in the next frame.
  void SkipAhead(float seconds);

  float delay = 1;
  bool repeat = false;
  int32_t count = 0;
  EventList onElapsed;
  /// How often it has fired; shown in state dumps.
  int32_t fired = 0;

 private:
  Routine Run(float skipped);
  RoutineHandle running_;
};

}  // namespace sw

#pragma once

#include "engine/io/DateTime.h"
#include "engine/io/TimeSpan.h"

namespace sw {

/// The wall clock, behind an interface so tests can stand in a clock they control.
class Clock {
 public:
  virtual ~Clock() = default;
  /// The current date and time.
  virtual DateTime Now() const = 0;
};

/// The device's local wall time (kind Local), read through the C library's local-time
/// conversion, so it follows the time zone and daylight saving in force. It can jump backwards
/// when the user or the network changes the clock.
class SystemClock final : public Clock {
 public:
  DateTime Now() const override;
};

/// A clock that stands still until told otherwise.
class ManualClock final : public Clock {
 public:
  /// Starts at 2000-01-01 00:00:00 local time.
  ManualClock() = default;
  explicit ManualClock(DateTime start) : now_(start) {}

  DateTime Now() const override { return now_; }
  void Set(DateTime now) {
    now_ = now;
    carryTicks_ = 0;
  }
  /// Moves the time by `seconds` (negative goes back) to the nearest tick, carrying the
  /// rounding remainder into the next call so that 60 steps of 1/60 s add up to one second.
  void Advance(double seconds);
  void Advance(TimeSpan span) { now_ = now_ + span; }

 private:
  DateTime now_{2000, 1, 1, 0, 0, 0, DateTimeKind::Local};
  double carryTicks_ = 0;  // sub-tick remainder of earlier Advance calls, within +-0.5
};

}  // namespace sw

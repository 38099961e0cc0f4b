/*
 * Stores a duration as one signed 64-bit tick count and derives every other figure from it by
 * division. The component getters divide down to their unit and keep the remainder below the next
 * larger one, while the Total getters express the entire span in one unit as a double. Arithmetic
 * returns new values and leaves its operands alone.
 */
#pragma once

#include <compare>
#include <cstdint>

namespace sw {

/// A signed duration in 100-nanosecond ticks. Components of a negative span are negative too:
/// -90 s has Minutes() -1 and Seconds() -30.
class TimeSpan {
 public:
  static constexpr int64_t kTicksPerMillisecond = 10'000;
  static constexpr int64_t kTicksPerSecond = 1000 * kTicksPerMillisecond;
  static constexpr int64_t kTicksPerMinute = 60 * kTicksPerSecond;
  static constexpr int64_t kTicksPerHour = 60 * kTicksPerMinute;
  static constexpr int64_t kTicksPerDay = 24 * kTicksPerHour;

  constexpr TimeSpan() = default;
  constexpr explicit TimeSpan(int64_t ticks) : ticks_(ticks) {}
  constexpr TimeSpan(int hours, int minutes, int seconds) : TimeSpan(0, hours, minutes, seconds) {}
  // The constants are int64_t, so each int is widened before it is multiplied. Components may
  // exceed their usual range and simply carry: 90 minutes reads back as Hours() 1 and Minutes()
  // 30.
  constexpr TimeSpan(int days, int hours, int minutes, int seconds)
      : ticks_(days * kTicksPerDay + hours * kTicksPerHour + minutes * kTicksPerMinute +
               seconds * kTicksPerSecond) {}

  constexpr int64_t Ticks() const { return ticks_; }
  /// Whole days, truncated towards zero.
  constexpr int Days() const { return static_cast<int>(ticks_ / kTicksPerDay); }
  /// Hours component, -23 to 23.
  constexpr int Hours() const { return static_cast<int>(ticks_ / kTicksPerHour % 24); }
  /// Minutes component, -59 to 59.
  constexpr int Minutes() const { return static_cast<int>(ticks_ / kTicksPerMinute % 60); }
  /// Seconds component, -59 to 59.
  constexpr int Seconds() const { return static_cast<int>(ticks_ / kTicksPerSecond % 60); }
  /// Milliseconds component, -999 to 999.
  constexpr int Milliseconds() const {
    // Division and remainder both truncate towards zero, which keeps the sign: -1.5 s is
    // -15,000,000 ticks, then -1500 ms, then -500.
    return static_cast<int>(ticks_ / kTicksPerMillisecond % 1000);
  }

  // Converting before the division keeps the fraction: 36 hours gives 1.5 here but 1 from Days().
  constexpr double TotalDays() const { return static_cast<double>(ticks_) / kTicksPerDay; }
  constexpr double TotalHours() const { return static_cast<double>(ticks_) / kTicksPerHour; }
  constexpr double TotalMinutes() const { return static_cast<double>(ticks_) / kTicksPerMinute; }
  constexpr double TotalSeconds() const { return static_cast<double>(ticks_) / kTicksPerSecond; }
  constexpr double TotalMilliseconds() const {
    return static_cast<double>(ticks_) / kTicksPerMillisecond;
  }

  constexpr TimeSpan operator+(TimeSpan o) const { return TimeSpan(ticks_ + o.ticks_); }
  constexpr TimeSpan operator-(TimeSpan o) const { return TimeSpan(ticks_ - o.ticks_); }
  constexpr TimeSpan operator-() const { return TimeSpan(-ticks_); }
  // Also supplies ==, on ticks alone, so 90 minutes equals 1 hour 30 minutes.
  constexpr auto operator<=>(const TimeSpan&) const = default;

 private:
  int64_t ticks_ = 0;
};

}  // namespace sw

#pragma once

#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/io/TimeSpan.h"

namespace sw {

/// What a DateTime's ticks are relative to. The values are those stored in the top two bits of
/// the raw binary form.
enum class DateTimeKind : uint8_t { Unspecified = 0, Utc = 1, Local = 2 };

/// A calendar date and time of day in the proleptic Gregorian calendar, as 100-nanosecond ticks
/// since 0001-01-01 00:00:00, from 0001-01-01 to 9999-12-31 23:59:59.9999999. Arithmetic and
/// comparison look at the ticks alone; the kind is carried along unchanged. Every operation that
/// would leave the range throws std::out_of_range.
class DateTime {
 public:
  static constexpr int64_t kMaxTicks = 3'155'378'975'999'999'999;

  /// 0001-01-01 00:00:00, unspecified kind.
  constexpr DateTime() = default;
  explicit DateTime(int64_t ticks, DateTimeKind kind = DateTimeKind::Unspecified);
  /// Throws std::out_of_range for a date or time that does not exist (2023-02-29, 24:00:00).
  DateTime(int year, int month, int day, int hour = 0, int minute = 0, int second = 0,
           DateTimeKind kind = DateTimeKind::Unspecified);

  static constexpr DateTime MinValue() { return DateTime(); }
  static DateTime MaxValue() { return DateTime(kMaxTicks); }
  static bool IsLeapYear(int year);
  static int DaysInMonth(int year, int month);

  constexpr int64_t Ticks() const { return ticks_; }
  constexpr DateTimeKind Kind() const { return kind_; }
  int Year() const;
  int Month() const;
  int Day() const;
  int Hour() const { return static_cast<int>(ticks_ / TimeSpan::kTicksPerHour % 24); }
  int Minute() const { return static_cast<int>(ticks_ / TimeSpan::kTicksPerMinute % 60); }
  int Second() const { return static_cast<int>(ticks_ / TimeSpan::kTicksPerSecond % 60); }
  int Millisecond() const {
    return static_cast<int>(ticks_ / TimeSpan::kTicksPerMillisecond % 1000);
  }
  /// Time since midnight.
  TimeSpan TimeOfDay() const { return TimeSpan(ticks_ % TimeSpan::kTicksPerDay); }

  DateTime AddTicks(int64_t ticks) const;
  /// The fractional adders round value * units-per-millisecond to the nearest whole
  /// millisecond, halves away from zero, before adding: AddMinutes(1e-6) adds nothing and
  /// AddSeconds(0.0015) adds 2 ms. Whole-millisecond rounding keeps sums of many small steps
  /// the same on every platform. NaN or a value beyond the calendar's range throws.
  DateTime AddMilliseconds(double value) const;
  DateTime AddSeconds(double value) const;
  DateTime AddMinutes(double value) const;
  DateTime AddHours(double value) const;
  DateTime AddDays(double value) const;

  DateTime operator+(TimeSpan span) const { return AddTicks(span.Ticks()); }
  DateTime operator-(TimeSpan span) const;
  TimeSpan operator-(DateTime other) const { return TimeSpan(ticks_ - other.ticks_); }
  /// Equal instants compare equal whatever their kinds.
  friend constexpr bool operator==(DateTime a, DateTime b) { return a.ticks_ == b.ticks_; }
  friend constexpr auto operator<=>(DateTime a, DateTime b) { return a.ticks_ <=> b.ticks_; }

  /// "2026-12-23T10:00:00", followed by the sub-second ticks with trailing zeros dropped
  /// (".5", ".0000001") when there are any, and by "Z" for Utc.
  std::string ToIsoString() const;
  /// Reads "YYYY-MM-DDTHH:MM:SS", then optionally "." and 1 to 7 fraction digits, then
  /// optionally "Z" (which makes the kind Utc; otherwise Unspecified). Offsets like "+01:00",
  /// other separators and out-of-range fields are rejected.
  static std::optional<DateTime> TryParseIso(std::string_view text);
  /// As TryParseIso; throws std::invalid_argument naming the text when it is not valid.
  static DateTime ParseIso(std::string_view text);

  /// The raw 64-bit form: ticks in the low 62 bits, the kind in the top two.
  uint64_t ToRawBinary() const;
  /// The inverse of ToRawBinary. Kind bits 3 (local time that falls in a repeated
  /// daylight-saving hour) read as Local, and are kept: ToRawBinary gives back the same 64 bits.
  /// Arithmetic on such a value gives a plain Local one. Ticks beyond the range throw
  /// std::invalid_argument.
  static DateTime FromRawBinary(uint64_t raw);

 private:
  DateTime AddRounded(double value, int64_t millisPerUnit) const;

  int64_t ticks_ = 0;
  DateTimeKind kind_ = DateTimeKind::Unspecified;
  // Local, read from kind bits 3: the later of two equal wall-clock times when clocks go back.
  bool repeatedHour_ = false;
};

}  // namespace sw

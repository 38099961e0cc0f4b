// Dates are converted with day counts: a date's day number is the days in the whole years
// before it (365 each plus the leap days y/4 - y/100 + y/400) plus the days before its month;
// the reverse splits a day number into 400-, 100-, 4- and 1-year cycles.
#include "engine/io/DateTime.h"

#include <cmath>
#include <cstdio>
#include <stdexcept>

namespace sw {

namespace {

// Entry m - 1 is the number of days before month m, and entry m the number up to its end, so
// neighbours differ by a month's length.
constexpr int kDaysToMonth365[13] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334, 365};
constexpr int kDaysToMonth366[13] = {0, 31, 60, 91, 121, 152, 182, 213, 244, 274, 305, 335, 366};
constexpr int kDaysPer400Years = 146097;
constexpr int kDaysPer100Years = 36524;
constexpr int kDaysPer4Years = 1461;
// Days from 0001-01-01 to 10000-01-01, so whole milliseconds in the range are below this.
constexpr int64_t kMaxMillis = 3'652'059LL * 86'400'000LL;
// The low 62 bits; kMaxTicks is below 2^62, so ticks never reach the kind bits.
constexpr uint64_t kTicksMask = 0x3FFF'FFFF'FFFF'FFFFULL;
constexpr int kKindShift = 62;

struct Ymd {
  int year, month, day;
};

// Splits a day number counted from 0 at 0001-01-01. Day 146096 gives y100 = 4, cut to 3, leaving
// 36524; then y4 = 24 leaves 1460, and y1 = 4, cut to 3, leaves 365. The year is 300 + 96 + 3 + 1
// = 400, and day 365 of a leap year is December 31.
Ymd DateOf(int64_t ticks) {
  int n = static_cast<int>(ticks / TimeSpan::kTicksPerDay);
  int y400 = n / kDaysPer400Years;
  n -= y400 * kDaysPer400Years;
  int y100 = n / kDaysPer100Years;
  // Without this the last day of the cycle would come out as January 1 of the year after.
  if (y100 == 4) y100 = 3;  // the last day of a 400-year cycle
  n -= y100 * kDaysPer100Years;
  int y4 = n / kDaysPer4Years;
  n -= y4 * kDaysPer4Years;
  int y1 = n / 365;
  if (y1 == 4) y1 = 3;  // the last day of a leap year
  n -= y1 * 365;
  int year = y400 * 400 + y100 * 100 + y4 * 4 + y1 + 1;
  const int* days = DateTime::IsLeapYear(year) ? kDaysToMonth366 : kDaysToMonth365;
  // Here n is below the year's length, which is the table's last entry, so the search stops at
  // month 12 at the latest.
  int month = 1;
  while (n >= days[month]) ++month;
  return {year, month, n - days[month - 1] + 1};
}

constexpr const char* kOutOfRange = "DateTime: result outside 0001-01-01 to 9999-12-31";

void CheckRange(int64_t ticks) {
  if (ticks < 0 || ticks > DateTime::kMaxTicks) throw std::out_of_range(kOutOfRange);
}

// Parses exactly `count` decimal digits at `pos`, advancing it.
bool Digits(std::string_view s, size_t& pos, size_t count, int& out) {
  // On failure pos stays where it was, though out may hold a partial value. Signs and spaces are
  // not digits, so they fail.
  if (pos + count > s.size()) return false;
  out = 0;
  for (size_t i = 0; i < count; ++i) {
    char c = s[pos + i];
    if (c < '0' || c > '9') return false;
    out = out * 10 + (c - '0');
  }
  pos += count;
  return true;
}

bool Expect(std::string_view s, size_t& pos, char c) {
  if (pos >= s.size() || s[pos] != c) return false;
  ++pos;
  return true;
}

}  // namespace

DateTime::DateTime(int64_t ticks, DateTimeKind kind) : ticks_(ticks), kind_(kind) {
  CheckRange(ticks);
}

DateTime::DateTime(int year, int month, int day, int hour, int minute, int second,
                   DateTimeKind kind)
    : kind_(kind) {
  // The month is tested before DaysInMonth is called, because that call throws its own error for a
  // bad month.
  if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 ||
      day > DaysInMonth(year, month)) {
    throw std::out_of_range("DateTime: no such date " + std::to_string(year) + "-" +
                            std::to_string(month) + "-" + std::to_string(day));
  }
  if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59) {
    throw std::out_of_range("DateTime: no such time " + std::to_string(hour) + ":" +
                            std::to_string(minute) + ":" + std::to_string(second));
  }
  const int* days = IsLeapYear(year) ? kDaysToMonth366 : kDaysToMonth365;
  int y = year - 1;
  // For 2000-03-01, y is 1999: 729635 + 499 - 19 + 4 gives 730119 days before the year, and 60
  // days before March make 730179.
  int64_t dayNumber = int64_t{y} * 365 + y / 4 - y / 100 + y / 400 + days[month - 1] + day - 1;
  ticks_ = dayNumber * TimeSpan::kTicksPerDay + hour * TimeSpan::kTicksPerHour +
           minute * TimeSpan::kTicksPerMinute + second * TimeSpan::kTicksPerSecond;
}

bool DateTime::IsLeapYear(int year) {
  return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
}

int DateTime::DaysInMonth(int year, int month) {
  if (month < 1 || month > 12) throw std::out_of_range("DateTime: no such month");
  const int* days = IsLeapYear(year) ? kDaysToMonth366 : kDaysToMonth365;
  return days[month] - days[month - 1];
}

int DateTime::Year() const {
  return DateOf(ticks_).year;
}
int DateTime::Month() const {
  return DateOf(ticks_).month;
}
int DateTime::Day() const {
  return DateOf(ticks_).day;
}

DateTime DateTime::AddTicks(int64_t ticks) const {
  // Bounding the step first keeps the sum from overflowing int64.
  if (ticks > kMaxTicks || ticks < -kMaxTicks) throw std::out_of_range(kOutOfRange);
  // The constructor checks the sum's range. It also leaves repeatedHour_ false, so the result does
  // not keep that mark even when zero ticks are added.
  return DateTime(ticks_ + ticks, kind_);
}

DateTime DateTime::operator-(TimeSpan span) const {
  // The lowest int64 has no positive counterpart, so negating it would overflow.
  if (span.Ticks() < -kMaxTicks) throw std::out_of_range(kOutOfRange);  // before negating
  return AddTicks(-span.Ticks());
}

DateTime DateTime::AddRounded(double value, int64_t millisPerUnit) const {
  // The cast below cuts toward zero, so adding a half with the value's sign rounds halves away
  // from zero: 2.5 ms becomes 3 and -2.5 ms becomes -3.
  double millis = value * static_cast<double>(millisPerUnit) + (value >= 0 ? 0.5 : -0.5);
  // Also rejects NaN, before the cast below could be undefined.
  if (!(millis > -static_cast<double>(kMaxMillis) && millis < static_cast<double>(kMaxMillis))) {
    throw std::out_of_range("DateTime: added value is not a number or out of range");
  }
  return AddTicks(static_cast<int64_t>(millis) * TimeSpan::kTicksPerMillisecond);
}

DateTime DateTime::AddMilliseconds(double value) const {
  return AddRounded(value, 1);
}
DateTime DateTime::AddSeconds(double value) const {
  return AddRounded(value, 1000);
}
DateTime DateTime::AddMinutes(double value) const {
  return AddRounded(value, 60'000);
}
DateTime DateTime::AddHours(double value) const {
  return AddRounded(value, 3'600'000);
}
DateTime DateTime::AddDays(double value) const {
  return AddRounded(value, 86'400'000);
}

std::string DateTime::ToIsoString() const {
  // Splits the ticks once for all three fields, where Year, Month and Day would each repeat the
  // work.
  Ymd d = DateOf(ticks_);
  char buf[40];
  int n = std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d", d.year, d.month, d.day,
                        Hour(), Minute(), Second());
  std::string out(buf, static_cast<size_t>(n));
  int fraction = static_cast<int>(ticks_ % TimeSpan::kTicksPerSecond);
  // A fraction of 1,230,000 ticks prints as ".1230000" and is trimmed to ".123". Being nonzero, it
  // has a digit that stops the trimming before the point.
  if (fraction != 0) {
    std::snprintf(buf, sizeof buf, ".%07d", fraction);
    std::string f(buf);
    while (f.back() == '0') f.pop_back();
    out += f;
  }
  // Local and Unspecified times print alike, so a Local time reads back as Unspecified.
  if (kind_ == DateTimeKind::Utc) out += 'Z';
  return out;
}

std::optional<DateTime> DateTime::TryParseIso(std::string_view s) {
  size_t pos = 0;
  int year, month, day, hour, minute, second;
  // The chain stops at the first mismatch, so past this test all six fields have been set.
  if (!Digits(s, pos, 4, year) || !Expect(s, pos, '-') || !Digits(s, pos, 2, month) ||
      !Expect(s, pos, '-') || !Digits(s, pos, 2, day) || !Expect(s, pos, 'T') ||
      !Digits(s, pos, 2, hour) || !Expect(s, pos, ':') || !Digits(s, pos, 2, minute) ||
      !Expect(s, pos, ':') || !Digits(s, pos, 2, second)) {
    return std::nullopt;
  }
  int64_t fraction = 0;
  if (pos < s.size() && s[pos] == '.') {
    ++pos;
    int digits = 0;
    while (pos < s.size() && s[pos] >= '0' && s[pos] <= '9') {
      if (++digits > 7) return std::nullopt;  // finer than a tick
      fraction = fraction * 10 + (s[pos] - '0');
      ++pos;
    }
    if (digits == 0) return std::nullopt;
    // Pads to seven digits so the number counts ticks: ".25" reads as 25 and becomes 2,500,000.
    for (int i = digits; i < 7; ++i) fraction *= 10;
  }
  DateTimeKind kind = DateTimeKind::Unspecified;
  if (pos < s.size() && s[pos] == 'Z') {
    kind = DateTimeKind::Utc;
    ++pos;
  }
  if (pos != s.size()) return std::nullopt;
  // Checked here so that bad fields give an empty result; the constructor and DaysInMonth would
  // throw. Four unsigned digits cannot exceed year 9999, so only the lower bound of the year is
  // tested.
  if (year < 1 || month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month) ||
      hour > 23 || minute > 59 || second > 59) {
    return std::nullopt;
  }
  // At most 9,999,999 ticks are added, so even the last second of 9999 ends exactly at kMaxTicks
  // and stays in range.
  return DateTime(year, month, day, hour, minute, second, kind).AddTicks(fraction);
}

DateTime DateTime::ParseIso(std::string_view text) {
  std::optional<DateTime> t = TryParseIso(text);
  if (!t) {
    throw std::invalid_argument("DateTime: not an ISO-8601 date-time: \"" + std::string(text) +
                                "\"");
  }
  return *t;
}

uint64_t DateTime::ToRawBinary() const {
  // The kind alone gives 0 to 2; the value 3 comes only from a time that FromRawBinary read with
  // those bits.
  const uint64_t kindBits = repeatedHour_ ? 3 : static_cast<uint64_t>(kind_);
  return static_cast<uint64_t>(ticks_) | (kindBits << kKindShift);
}

DateTime DateTime::FromRawBinary(uint64_t raw) {
  uint64_t ticks = raw & kTicksMask;
  // 62 bits can hold more than kMaxTicks. Testing first makes bad data throw invalid_argument, not
  // the constructor's out_of_range.
  if (ticks > static_cast<uint64_t>(kMaxTicks)) {
    throw std::invalid_argument("DateTime: raw binary value has ticks beyond 9999-12-31");
  }
  unsigned kindBits = static_cast<unsigned>(raw >> kKindShift);
  DateTimeKind kind = kindBits == 0   ? DateTimeKind::Unspecified
                      : kindBits == 1 ? DateTimeKind::Utc
                                      : DateTimeKind::Local;
  DateTime time(static_cast<int64_t>(ticks), kind);
  // Set after construction, because no constructor takes it and Kind() reports Local for both 2
  // and 3.
  time.repeatedHour_ = kindBits == 3;
  return time;
}

}  // namespace sw

/*
 * Pins down the date, duration and clock types with fixed numbers: a date is one count of 100 ns
 * ticks from 0001-01-01 plus a kind, and the tests go from calendar fields, text and a packed
 * 64-bit form to that count and back. Expected ticks are mostly written out rather than computed,
 * so an error shared by both directions still shows. The last tests drive the clocks, one stepped
 * by hand and one compared with the C library's local time.
 */
#include "engine/io/Clock.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ctime>
#include <stdexcept>

namespace sw {
namespace {

TEST(DateTime, KnownDatesHaveKnownTicksAndFields) {
  struct Case {
    int y, mo, d, h, mi, s;
    int64_t ticks;
  };
  const Case cases[] = {
      {1, 1, 1, 0, 0, 0, 0},
      {1900, 3, 1, 0, 0, 0, 599317056000000000},
      {1970, 1, 1, 0, 0, 0, 621355968000000000},
      {2000, 1, 1, 0, 0, 0, 630822816000000000},
      {2024, 2, 29, 12, 34, 56, 638448068960000000},
      {2026, 12, 23, 10, 0, 0, 639336168000000000},
      {9999, 12, 31, 23, 59, 59, 3155378975990000000},
  };
  // Both directions are checked against the same literal, fields to ticks and ticks to fields, so
  // two conversions that are wrong in the same way cannot cancel out.
  for (const Case& c : cases) {
    DateTime t(c.y, c.mo, c.d, c.h, c.mi, c.s);
    EXPECT_EQ(t.Ticks(), c.ticks) << c.y << "-" << c.mo << "-" << c.d;
    DateTime back(c.ticks);
    EXPECT_EQ(back.Year(), c.y);
    EXPECT_EQ(back.Month(), c.mo);
    EXPECT_EQ(back.Day(), c.d);
    EXPECT_EQ(back.Hour(), c.h);
    EXPECT_EQ(back.Minute(), c.mi);
    EXPECT_EQ(back.Second(), c.s);
  }
  // Year boundaries of the 400-, 100- and 4-year cycles, where day splitting goes wrong first.
  for (int y : {1600, 1700, 2000, 2100, 2004}) {
    // Counted from year 1, 31 December 2000 is day 146096 of its 400-year cycle, starting at 0.
    // Dividing by the 36524 days of a century gives 4, although the centuries run from 0 to 3, so
    // an unclamped quotient would land in the next year.
    DateTime lastDay(y, 12, 31, 23, 59, 59);
    EXPECT_EQ(lastDay.Year(), y);
    EXPECT_EQ(lastDay.Day(), 31);
    EXPECT_EQ(lastDay.AddSeconds(1).Year(), y + 1);
  }
}

TEST(DateTime, RejectsDatesThatDoNotExist) {
  struct Case {
    int y, mo, d, h, mi, s;
  };
  // 1900 is divisible by 100 but not by 400, so it has no 29 February. Years 0 and 10000, hour 24,
  // minute 60 and day 0 each sit one step outside their range.
  const Case cases[] = {{2023, 2, 29, 0, 0, 0}, {1900, 2, 29, 0, 0, 0}, {2024, 13, 1, 0, 0, 0},
                        {2024, 4, 31, 0, 0, 0}, {0, 1, 1, 0, 0, 0},     {10000, 1, 1, 0, 0, 0},
                        {2024, 1, 1, 24, 0, 0}, {2024, 1, 1, 0, 60, 0}, {2024, 1, 0, 0, 0, 0}};
  for (const Case& c : cases) {
    EXPECT_THROW(DateTime(c.y, c.mo, c.d, c.h, c.mi, c.s), std::out_of_range)
        << c.y << "-" << c.mo << "-" << c.d;
  }
  EXPECT_NO_THROW(DateTime(2000, 2, 29));
  EXPECT_THROW(DateTime(-1), std::out_of_range);
  // The range also holds for arithmetic: one tick past the maximum or one second before the
  // minimum throws instead of wrapping or clamping.
  EXPECT_THROW(DateTime::MaxValue().AddTicks(1), std::out_of_range);
  EXPECT_THROW(DateTime::MinValue().AddSeconds(-1), std::out_of_range);
}

TEST(DateTime, FractionalAddsRoundToWholeMilliseconds) {
  // The base is Local so that the loop can also see that adding minutes keeps the kind.
  const DateTime base(2026, 12, 23, 10, 0, 0, DateTimeKind::Local);
  struct Case {
    double minutes;
    int64_t ticks;
  };
  const Case cases[] = {
      {1.5, 90 * TimeSpan::kTicksPerSecond},
      {-1.5, -90 * TimeSpan::kTicksPerSecond},
      {1e-6, 0},                                      // 0.06 ms
      {1e-5, TimeSpan::kTicksPerMillisecond},         // 0.6 ms
      {-1e-5, -TimeSpan::kTicksPerMillisecond},       // halves and more go away from zero
      {0.5 / 60000, TimeSpan::kTicksPerMillisecond},  // exactly 0.5 ms
      {60.0 * 24 * 365, 365 * TimeSpan::kTicksPerDay},
  };
  for (const Case& c : cases) {
    DateTime t = base.AddMinutes(c.minutes);
    EXPECT_EQ((t - base).Ticks(), c.ticks) << c.minutes;
    EXPECT_EQ(t.Kind(), DateTimeKind::Local);
  }
  // 0.0015 s is 1.5 ms, which rounds to 2 ms, or 20,000 ticks.
  EXPECT_EQ((base.AddSeconds(0.0015) - base).Ticks(), 2 * TimeSpan::kTicksPerMillisecond);
  // NaN compares false with both bounds, so a range test has to be phrased to refuse it. The value
  // 1e300 does not fit in 64 bits and must be caught before the conversion to an integer.
  EXPECT_THROW(base.AddMinutes(std::nan("")), std::out_of_range);
  EXPECT_THROW(base.AddMinutes(1e300), std::out_of_range);
  // This offset does fit in 64 bits, about 2.5e18 ticks, but it leads past the year 9999, so the
  // sum needs its own check.
  EXPECT_THROW(base.AddMinutes(60.0 * 24 * 365 * 8000), std::out_of_range);
}

TEST(DateTime, ComparesAndSubtractsByTicksAlone) {
  DateTime utc(2026, 1, 1, 12, 0, 0, DateTimeKind::Utc);
  DateTime local(2026, 1, 1, 12, 0, 0, DateTimeKind::Local);
  // Equality ignores the kind: noon UTC equals noon local, with no time zone conversion.
  EXPECT_EQ(utc, local);
  EXPECT_LT(local, local.AddTicks(1));
  // With three arguments a TimeSpan takes hours, minutes and seconds, so this compares -90 s with
  // -2 h. The four-argument form used below starts with days.
  EXPECT_GT(local.AddSeconds(-90) - local, TimeSpan(-2, 0, 0));
  EXPECT_EQ((local.AddSeconds(-90) - local).TotalSeconds(), -90.0);
  EXPECT_EQ(local + TimeSpan(1, 0, 0, 0), DateTime(2026, 1, 2, 12, 0, 0));
  EXPECT_EQ(local - TimeSpan(0, 13, 0, 0), DateTime(2025, 12, 31, 23, 0, 0));
}

TEST(TimeSpan, ComponentsCarryTheSignOfTheSpan) {
  struct Case {
    TimeSpan span;
    int days, hours, minutes, seconds;
    double totalMinutes;
  };
  const Case cases[] = {
      {TimeSpan(0, 0, -90), 0, 0, -1, -30, -1.5},
      {TimeSpan(0, 0, 90), 0, 0, 1, 30, 1.5},
      {TimeSpan(1, 2, 3, 4), 1, 2, 3, 4, 1563 + 4 / 60.0},
      {-TimeSpan(1, 2, 3, 4), -1, -2, -3, -4, -(1563 + 4 / 60.0)},
      {TimeSpan(-TimeSpan::kTicksPerSecond + 1), 0, 0, 0, 0, -(1e7 - 1) / 6e8},
  };
  // Components truncate toward zero: -90 s gives -1 minute and -30 seconds, not -2 and +30. The
  // totals keep the fraction: 1 day, 2 hours and 3 minutes are 1440 + 120 + 3 = 1563 minutes.
  for (const Case& c : cases) {
    EXPECT_EQ(c.span.Days(), c.days);
    EXPECT_EQ(c.span.Hours(), c.hours);
    EXPECT_EQ(c.span.Minutes(), c.minutes);
    EXPECT_EQ(c.span.Seconds(), c.seconds);
    EXPECT_DOUBLE_EQ(c.span.TotalMinutes(), c.totalMinutes);
  }
}

TEST(DateTime, IsoFormatAndParseRoundTrip) {
  struct Case {
    const char* text;
    int64_t ticks;
    DateTimeKind kind;
  };
  const int64_t base = DateTime(2026, 12, 23, 10, 0, 0).Ticks();
  const Case cases[] = {
      {"2026-12-23T10:00:00", base, DateTimeKind::Unspecified},
      {"2026-12-23T10:00:00.5", base + 5'000'000, DateTimeKind::Unspecified},
      {"2026-12-23T10:00:00.0000001", base + 1, DateTimeKind::Unspecified},
      {"2026-12-23T10:00:00.1234567Z", base + 1'234'567, DateTimeKind::Utc},
      {"0001-01-01T00:00:00", 0, DateTimeKind::Unspecified},
      {"9999-12-31T23:59:59.9999999", DateTime::kMaxTicks, DateTimeKind::Unspecified},
  };
  // Fraction digits count from the left in units of 100 ns, so .5 is 5,000,000 ticks and .0000001
  // is one. Formatting must give back the identical text, which fixes the shortest form as the one
  // written.
  for (const Case& c : cases) {
    DateTime t = DateTime::ParseIso(c.text);
    EXPECT_EQ(t.Ticks(), c.ticks) << c.text;
    EXPECT_EQ(t.Kind(), c.kind) << c.text;
    EXPECT_EQ(DateTime(c.ticks, c.kind).ToIsoString(), c.text);
  }
  // Trailing zeros are accepted on input but dropped on output.
  EXPECT_EQ(DateTime::ParseIso("2026-12-23T10:00:00.500").ToIsoString(), "2026-12-23T10:00:00.5");
}

TEST(DateTime, IsoParseRejectsMalformedText) {
  const char* bad[] = {"",
                       "2026-12-23",
                       "2026-12-23 10:00:00",
                       "2026-12-23T10:00",
                       "2026-12-23T10:00:00.",
                       "2026-12-23T10:00:00.12345678",
                       "2026-12-23T10:00:00+01:00",
                       "2026-12-23T10:00:00Zjunk",
                       "2026-02-30T10:00:00",
                       "2026-12-23T24:00:00",
                       "0000-01-01T00:00:00",
                       "26-12-23T10:00:00",
                       "2026-1a-23T10:00:00"};
  // Eight fraction digits are finer than a tick and are refused rather than rounded; an offset
  // such as +01:00 is refused rather than dropped.
  for (const char* text : bad) {
    EXPECT_FALSE(DateTime::TryParseIso(text).has_value()) << text;
  }
  // ParseIso throws where TryParseIso returns nothing, and its message quotes the text.
  try {
    DateTime::ParseIso("soon");
    ADD_FAILURE() << "no exception";
  } catch (const std::invalid_argument& e) {
    EXPECT_NE(std::string(e.what()).find("\"soon\""), std::string::npos);
  }
}

TEST(DateTime, RawBinaryCarriesTicksAndKind) {
  const int64_t ticks = 630822816000000000;
  struct Case {
    uint64_t raw;
    DateTimeKind kind;
  };
  const Case cases[] = {
      {static_cast<uint64_t>(ticks), DateTimeKind::Unspecified},
      {static_cast<uint64_t>(ticks) | (1ULL << 62), DateTimeKind::Utc},
      {static_cast<uint64_t>(ticks) | (2ULL << 62), DateTimeKind::Local},
      {static_cast<uint64_t>(ticks) | (3ULL << 62), DateTimeKind::Local},
  };
  // The low 62 bits hold the ticks and the top two the kind. Both 2 and 3 read as Local, so the
  // value must remember more than Kind() tells to write a 3 back.
  for (const Case& c : cases) {
    DateTime t = DateTime::FromRawBinary(c.raw);
    EXPECT_EQ(t.Ticks(), ticks);
    EXPECT_EQ(t.Kind(), c.kind);
    EXPECT_EQ(t.ToRawBinary(), c.raw);  // all 64 bits back, the repeated-hour kind included
  }
  // Arithmetic leaves the repeated hour: the result is a plain local time.
  EXPECT_EQ(DateTime::FromRawBinary(static_cast<uint64_t>(ticks) | (3ULL << 62))
                .AddTicks(1)
                .ToRawBinary(),
            static_cast<uint64_t>(ticks + 1) | (2ULL << 62));
  for (DateTimeKind k : {DateTimeKind::Unspecified, DateTimeKind::Utc, DateTimeKind::Local}) {
    DateTime t(DateTime::kMaxTicks, k);
    EXPECT_EQ(DateTime::FromRawBinary(t.ToRawBinary()).Kind(), k);
    EXPECT_EQ(DateTime::FromRawBinary(t.ToRawBinary()).Ticks(), DateTime::kMaxTicks);
  }
  EXPECT_EQ(DateTime(ticks, DateTimeKind::Local).ToRawBinary(),
            static_cast<uint64_t>(ticks) | 0x8000000000000000ULL);
  // One tick too many still fits in the 62 bits, so masking alone would accept it; the tick range
  // has to be checked as well.
  EXPECT_THROW(DateTime::FromRawBinary(static_cast<uint64_t>(DateTime::kMaxTicks) + 1),
               std::invalid_argument);
  EXPECT_THROW(DateTime::FromRawBinary(0x3FFFFFFFFFFFFFFFULL | (2ULL << 62)),
               std::invalid_argument);
}

TEST(Clock, ManualClockSetsAndAdvancesByTicks) {
  ManualClock clock;
  EXPECT_EQ(clock.Now(), DateTime(2000, 1, 1));
  EXPECT_EQ(clock.Now().Kind(), DateTimeKind::Local);
  clock.Set(DateTime(2026, 12, 23, 10, 0, 0, DateTimeKind::Local));
  // A step of 1/60 s is 166,666.67 ticks. Rounding each step to 166,667 would end 20 ticks late,
  // and rounding to milliseconds would give 60 times 17 ms, or 1.02 s, so the clock must carry the
  // fraction between steps.
  for (int i = 0; i < 60; ++i) clock.Advance(1.0 / 60.0);
  EXPECT_EQ(clock.Now(), DateTime(2026, 12, 23, 10, 0, 1));
  clock.Advance(-3600.0);
  EXPECT_EQ(clock.Now(), DateTime(2026, 12, 23, 9, 0, 1));
  EXPECT_THROW(clock.Advance(std::nan("")), std::out_of_range);
}

TEST(Clock, SystemClockReadsLocalTime) {
  SystemClock system;
  const Clock& clock = system;
  // Read before the clock under test and in whole seconds, so the clock's value should not be
  // earlier than this one.
  std::time_t before = std::time(nullptr);
  DateTime now = clock.Now();
  std::tm local{};
  ASSERT_NE(localtime_r(&before, &local), nullptr);
  // tm counts years from 1900 and months from 0. The cap at 59 covers a leap second, which tm may
  // report as 60.
  DateTime expected(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour,
                    local.tm_min, std::min(local.tm_sec, 59));
  EXPECT_EQ(now.Kind(), DateTimeKind::Local);
  EXPECT_GE((now - expected).TotalSeconds(), 0.0);
  EXPECT_LT((now - expected).TotalSeconds(), 5.0);
}

}  // namespace
}  // namespace sw

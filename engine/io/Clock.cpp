/*
 * Reads the system time as local calendar fields plus sub-second ticks, and steps the manual clock
 * by fractional seconds.
 */
#include "engine/io/Clock.h"

#include <chrono>
#include <cmath>
#include <ctime>
#include <stdexcept>

namespace sw {

DateTime SystemClock::Now() const {
  using namespace std::chrono;
  auto sinceEpoch = system_clock::now().time_since_epoch();
  // Rounds down even before 1970, so the sub-second part is never negative.
  auto whole = floor<seconds>(sinceEpoch);
  int64_t subTicks =
      duration_cast<duration<int64_t, std::ratio<1, 10'000'000>>>(sinceEpoch - whole).count();
  std::time_t t = static_cast<std::time_t>(whole.count());
  std::tm local{};
  if (localtime_r(&t, &local) == nullptr) {
    throw std::runtime_error("SystemClock: the C library cannot convert the time to local time");
  }
  // A leap second (tm_sec 60) is folded into the second before it.
  int second = local.tm_sec > 59 ? 59 : local.tm_sec;
  return DateTime(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour,
                  local.tm_min, second, DateTimeKind::Local)
      .AddTicks(subTicks);
}

void ManualClock::Advance(double seconds) {
  // A step of 1/60 s is 166666.67 ticks: it moves 166667 and carries about -0.33 into the next
  // call.
  double exact = seconds * static_cast<double>(TimeSpan::kTicksPerSecond) + carryTicks_;
  double ticks = std::round(exact);
  // Written as a negated test so that NaN fails it too, before the cast.
  if (!(std::fabs(ticks) <= static_cast<double>(DateTime::kMaxTicks))) {
    throw std::out_of_range("ManualClock: advance is not a number or out of range");
  }
  // If this throws, the time and the carry both stay as they were.
  now_ = now_.AddTicks(static_cast<int64_t>(ticks));
  carryTicks_ = exact - ticks;
}

}  // namespace sw

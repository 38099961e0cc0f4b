#include "engine/diagnostics/Timer.h"

#include <cmath>

namespace sw {

void Timer::OnEnable() {
  Restart();
}

void Timer::Restart() {
  StopRoutine(running_);
  running_ = StartRoutine(Run(0));
}

void Timer::SkipAhead(float seconds) {
  StopRoutine(running_);
  running_ = {};
  if (!(seconds > 0)) seconds = 0;
  // A one-shot timer whose moment has passed has nothing left to do.
  if (!repeat && seconds > delay) return;
  running_ = StartRoutine(Run(seconds));
}

Routine Timer::Run(float skipped) {
  // Firings fall at delay, 2 delay, ...; those before `skipped` are gone.
  int32_t dropped = 0;
  if (skipped > 0 && repeat && delay > 0)
    dropped = static_cast<int32_t>(std::ceil(skipped / delay)) - 1;
  if (repeat && count > 0 && dropped >= count) co_return;
  WaitSeconds first(static_cast<float>(dropped + 1) * delay - skipped);
  co_await first;
  WaitSeconds wait(delay);
  for (;;) {
    ++fired;
    onElapsed.Invoke();
    if (!repeat || (count > 0 && fired + dropped >= count)) break;
    co_await wait;
  }
}

}  // namespace sw

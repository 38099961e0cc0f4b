/*
 * Stops the running routine before starting another, so `running_` tracks one countdown at a time.
 */
#include "engine/diagnostics/Timer.h"

namespace sw {

void Timer::OnEnable() {
  Restart();
}

void Timer::Restart() {
  StopRoutine(running_);
  running_ = StartRoutine(Run());
}

Routine Timer::Run() {
  WaitSeconds wait(delay);
  // The test follows the wait, so one firing happens even without `repeat`.
  do {
    co_await wait;
    ++fired;
    onElapsed.Invoke();
  } while (repeat && (count <= 0 || fired < count));
}

}  // namespace sw

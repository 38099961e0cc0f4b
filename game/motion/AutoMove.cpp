#include "game/motion/AutoMove.h"

#include <cmath>
#include <stdexcept>
#include <string>

#include "engine/core/Entity.h"
#include "engine/core/Time.h"
#include "engine/math/MathHelpers.h"

namespace starward {

namespace {
// Squared distance under which a move counts as arrived.
constexpr float kArrivedSqr = 1e-10f;
}  // namespace

void AutoMove::OnStart() {
  initialPos = GetEntity().LocalPosition();
  moveDistance = moveOffeset.Length();
  if (onStart) StartRoutine(StartMove(reverse, duration));
}

void AutoMove::Move(bool reverse) {
  StartRoutine(StartMove(reverse, duration));
}

void AutoMove::OnDisable() {
  StopAllRoutines();
}

sw::Routine AutoMove::StartMove(bool reverse, float time) {
  // A negative or NaN duration would stall the move forever or poison the
  // position; zero is an instant move.
  if (!(time >= 0))
    throw std::invalid_argument("duration must not be negative, got " + std::to_string(time));
  sw::Entity& entity = GetEntity();
  if (reverse) {
    targetPos = initialPos;
    entity.SetLocalPosition(entity.LocalPosition() + moveOffeset);
  } else {
    targetPos = entity.LocalPosition() + moveOffeset;
  }
  onStartMove.Invoke();
  for (;;) {
    const sw::Vec3 position = entity.LocalPosition();
    if ((position - targetPos).SqrLength() < kArrivedSqr) {
      onMoveDone.Invoke();
      co_return;
    }
    entity.SetLocalPosition(
        sw::stepTowards(position, targetPos, (moveDistance / time) * Time().deltaTime));
    co_await sw::NextFrame{};
  }
}

}  // namespace starward

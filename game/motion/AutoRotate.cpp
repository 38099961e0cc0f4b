#include "game/motion/AutoRotate.h"

#include "engine/core/Entity.h"
#include "engine/core/Time.h"
#include "engine/math/MathHelpers.h"
#include "engine/math/Quat.h"

namespace starward {

namespace {
// Dot product of two unit quaternions above which they count as equal.
constexpr float kSameRotationDot = 0.999999f;
}  // namespace

void AutoRotate::OnStart() {
  if (onStart) StartRoutine(DoRotate());
}

void AutoRotate::StartRotate() {
  StartRoutine(DoRotate());
}

void AutoRotate::OnDisable() {
  StopAllRoutines();
}

sw::Routine AutoRotate::DoRotate() {
  sw::Entity& entity = GetEntity();
  // Adding to the Euler angles turns about the parent's axes (the y angle about
  // its vertical), whatever the entity's pitch and roll.
  const sw::Quat targetRotation =
      sw::eulerRotation(sw::eulerAnglesOf(entity.LocalRotation()) + angleRotaion);
  if (endless) {
    while (endless) {
      // Rotate() renormalises, so a long spin does not drift off unit length.
      entity.Rotate(rotateSpeed * Time().deltaTime);
      co_await sw::NextFrame{};
    }
    co_return;
  }
  while (sw::Dot(entity.LocalRotation(), targetRotation) <= kSameRotationDot) {
    entity.SetLocalRotation(
        sw::turnTowards(entity.LocalRotation(), targetRotation, speed * Time().deltaTime));
    co_await sw::NextFrame{};
  }
}

}  // namespace starward

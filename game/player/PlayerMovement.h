#pragma once

// Steers the ship towards the finger. Each physics step the rigid body is
// asked to cover `speed` x step length of the remaining way to the world point
// under touch 0 (or under the last steered screen point once the finger is
// lifted or rests on a widget; before the first touch, the ship's own point), an exponential
// approach; and to roll about Z by -bankingValue degrees per world unit of the previous step's
// sideways displacement.

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/input/Input.h"
#include "engine/math/MathHelpers.h"
#include "engine/math/Quat.h"
#include "engine/math/Vec3.h"

namespace sw {
class Camera;
class RigidBody;
}  // namespace sw

namespace starward {

class PlayerMovement : public sw::Component {
 public:
  /// Approach rate: each physics step covers speed x step seconds of the remaining way (scene
  /// data).
  float speed = 5;
  /// Degrees of roll per world unit of sideways (x) displacement in one physics step (scene data).
  float bankingValue = 90;

  /// Finds the main camera and the ship's rigid body and takes the camera's height above the ship
  /// as the depth of screen points. Without either the component disables itself (one log line).
  void OnStart() override;
  void OnPhysicsStep() override;

  /// What one physics step asks of the rigid body.
  struct Move {
    sw::Vec3 position;
    sw::Quat rotation;
  };

  /// One physics step of steering with the platform left out: `shipPosition` is the ship's world
  /// position now, `bodyPosition` its rigid body's, `stepSeconds` the physics step length, and
  /// `toWorld(Vec3{px, py, depth})` the main camera's screen-to-world conversion. Updates the
  /// followed point and the displacement history.
  template <class ToWorld>
  Move Steer(const sw::InputState& input, sw::Vec3 shipPosition, sw::Vec3 bodyPosition,
             float stepSeconds, ToWorld&& toWorld) {
    velocity = shipPosition - lastPosition;
    // Without a finger the last touched point stays the goal, turned into a world point afresh.
    // A first finger on a button is not steering (the game slows down for the power-ups
    // instead), so the ship keeps its goal rather than diving under the button.
    if (input.TouchCount() > 0 && !input.IsPointerOverUi()) {
      const sw::Touch& touch = input.GetTouch(0);
      touchPos = {touch.x, touch.y, distance};
    } else {
      touchPos = {touchPos.x, touchPos.y, distance};
    }
    screenToWorld = toWorld(touchPos);
    Move move;
    move.position = sw::lerpClamped(bodyPosition, screenToWorld, speed * stepSeconds);
    rotation.z = -(velocity.x * bankingValue);
    move.rotation = sw::eulerRotation(rotation.x, rotation.y, rotation.z);
    // The move takes effect in the simulation after this step, so the next step's velocity is
    // the displacement this step's request produced.
    lastPosition = shipPosition;
    return move;
  }

 private:
  sw::Ref<sw::Camera> cam;
  sw::Ref<sw::RigidBody> myRb;
  float distance = 0;  // camera height above the ship at start: the depth of screen points
  sw::Vec3 velocity;   // world units per step, not per second
  sw::Vec3 lastPosition;
  sw::Vec3 rotation;  // Euler degrees; only z, the bank, is ever set
  sw::Vec3 touchPos;  // pixels from the lower-left corner; z is `distance`
  sw::Vec3 screenToWorld;
};

}  // namespace starward

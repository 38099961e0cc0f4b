#pragma once

// Steers the ship towards a goal on the screen. Each physics step the rigid body is asked to
// cover `speed` x step length of the remaining way to the world point under the goal, an
// exponential approach; and to roll about Z by -bankingValue degrees per world unit of the
// previous step's sideways displacement.
//
// Where the goal sits follows `steeringMode`: under touch 0 (0), `fingerLift` world units above
// it (1), or moved by touch 0's movement from where it landed (2). Once the finger is lifted or
// rests on a widget the goal stays where it was on the screen; before the first touch it is the
// ship's own point.
//
// The ship's body (`bodyMin` to `bodyMax` about its position) is kept inside the playfield: the
// screen less its insets, below `topEdge`'s widget and above `bottomEdge`'s, and within
// `fieldHalfWidth` of x = 0. A goal beyond it is held at its edge, and the ship itself is put
// back inside when the field shrinks under it (a turned phone, a narrowed window). When the
// screen changes size the goal keeps its world point, so a turn does not fling the ship across
// the field.

#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/input/Input.h"
#include "engine/math/MathHelpers.h"
#include "engine/math/Quat.h"
#include "engine/math/Vec2.h"
#include "engine/math/Vec3.h"

namespace sw {
class Camera;
class RigidBody;
class Widget;
}  // namespace sw

namespace starward {

class PlayerMovement : public sw::Component {
 public:
  /// The ways a finger steers, the values of `steeringMode`.
  static constexpr int32_t kUnderFinger = 0;
  static constexpr int32_t kAboveFinger = 1;
  static constexpr int32_t kRelativeDrag = 2;

  /// Approach rate: each physics step covers speed x step seconds of the remaining way (scene
  /// data).
  float speed = 5;
  /// Degrees of roll per world unit of sideways (x) displacement in one physics step (scene data).
  float bankingValue = 90;
  /// How the finger steers: `kUnderFinger`, `kAboveFinger` or `kRelativeDrag` (scene data; see
  /// `SetSteeringMode` for a change while playing).
  int32_t steeringMode = kUnderFinger;
  /// Under `kAboveFinger`: world units from the finger to the ship, towards the screen's top.
  float fingerLift = 3;
  /// The ship's body as a box about its position, world units; only x and z count, the view
  /// looking down on the ship's plane (scene data).
  sw::Vec3 bodyMin;
  sw::Vec3 bodyMax;
  /// The playfield ends at the lower edge of `topEdge` (the score band) and the upper edge of
  /// `bottomEdge` (the power-up row); without one, at the screen's inset edge (scene data).
  sw::Ref<sw::Widget> topEdge;
  sw::Ref<sw::Widget> bottomEdge;
  /// The ship's body stays within this many world units of x = 0, however wide the view
  /// (landscape screens see scenery beyond the field); 0: the view alone bounds it.
  float fieldHalfWidth = 0;

  /// Changes the steering mode while playing (from the settings); a drag under way starts
  /// again from the finger's present point. Throws `EngineError` for a value that is no mode,
  /// and keeps the mode it had.
  void SetSteeringMode(int32_t mode);
  int32_t SteeringMode() const { return steeringMode; }

  /// Finds the main camera and the ship's rigid body and takes the camera's height above the ship
  /// as the depth of screen points. Without either the component disables itself (one log line).
  /// A `steeringMode` that is no mode is logged and steers under the finger.
  void OnStart() override;
  void OnPhysicsStep() override;

  /// What one physics step asks of the rigid body.
  struct Move {
    sw::Vec3 position;
    sw::Quat rotation;
  };

  /// The part of the screen the ship's body stays inside, in pixels from the lower-left
  /// corner, and the screen's size (a change of it keeps the goal's world point).
  struct View {
    sw::Vec2 min, max;
    sw::Vec2 screen;
  };

  /// The playfield on the main camera's screen now: the screen less its insets, between the
  /// edge widgets.
  View CurrentView() const;

  /// One physics step of steering with the platform left out: `shipPosition` is the ship's world
  /// position now, `bodyPosition` its rigid body's, `stepSeconds` the physics step length,
  /// `toWorld(Vec3{px, py, depth})` the main camera's screen-to-world conversion (affine in the
  /// pixels at a fixed depth), and `view` the playfield, or null for none. Updates the goal and
  /// the displacement history.
  template <class ToWorld>
  Move Steer(const sw::InputState& input, sw::Vec3 shipPosition, sw::Vec3 bodyPosition,
             float stepSeconds, ToWorld&& toWorld, const View* view = nullptr) {
    velocity = shipPosition - lastPosition;
    const bool needPlane = view || steeringMode != kUnderFinger;
    if (needPlane) screenPlane = ScreenPlane::Of(toWorld, distance);
    if (view && (view->screen.x != lastScreen.x || view->screen.y != lastScreen.y)) {
      // The same pixel is elsewhere in the world now: the goal keeps its world point.
      if (lastScreen.x > 0) {
        const sw::Vec2 at = screenPlane.ToScreen(screenToWorld);
        touchPos = {at.x, at.y, distance};
      }
      lastScreen = view->screen;
      dragging = false;
    }
    // Without a finger the goal stays where it was on the screen, turned into a world point
    // afresh. A first finger on a button is not steering (the game slows down for the power-ups
    // instead), so the ship keeps its goal rather than diving under the button.
    if (input.TouchCount() > 0 && !input.IsPointerOverUi()) {
      const sw::Touch& touch = input.GetTouch(0);
      FollowFinger(touch);
    } else {
      touchPos = {touchPos.x, touchPos.y, distance};
      dragging = false;
    }
    screenToWorld = toWorld(touchPos);
    if (view) {
      screenToWorld = KeptInside(screenToWorld, *view);
      // A drag beyond the edge does not wind up: the way back starts at once.
      if (steeringMode == kRelativeDrag) {
        const sw::Vec2 at = screenPlane.ToScreen(screenToWorld);
        touchPos = {at.x, at.y, distance};
      }
    }
    Move move;
    move.position = sw::lerpClamped(bodyPosition, screenToWorld, speed * stepSeconds);
    if (view) move.position = KeptInside(move.position, *view);
    rotation.z = -(velocity.x * bankingValue);
    move.rotation = sw::eulerRotation(rotation.x, rotation.y, rotation.z);
    // The move takes effect in the simulation after this step, so the next step's velocity is
    // the displacement this step's request produced.
    lastPosition = shipPosition;
    return move;
  }

 private:
  /// The screen's plane at the depth of screen points: world = origin + px x + py y.
  struct ScreenPlane {
    sw::Vec3 origin, x, y;
    template <class F>
    static ScreenPlane Of(F& toWorld, float depth) {
      // A long span keeps the per-pixel steps exact to the float's precision.
      constexpr float kSpan = 1000;
      ScreenPlane p;
      p.origin = toWorld(sw::Vec3{0, 0, depth});
      p.x = (toWorld(sw::Vec3{kSpan, 0, depth}) - p.origin) * (1 / kSpan);
      p.y = (toWorld(sw::Vec3{0, kSpan, depth}) - p.origin) * (1 / kSpan);
      return p;
    }
    sw::Vec3 ToWorld(sw::Vec2 px) const { return origin + x * px.x + y * px.y; }
    /// The pixel whose world point is nearest `world`.
    sw::Vec2 ToScreen(sw::Vec3 world) const;
  };

  void FollowFinger(const sw::Touch& touch);
  /// `at` moved so that the body about it lies inside `view` and the field's width.
  sw::Vec3 KeptInside(sw::Vec3 at, const View& view) const;

  sw::Ref<sw::Camera> cam;
  sw::Ref<sw::RigidBody> myRb;
  float distance = 0;  // camera height above the ship at start: the depth of screen points
  sw::Vec3 velocity;   // world units per step, not per second
  sw::Vec3 lastPosition;
  sw::Vec3 rotation;  // Euler degrees; only z, the bank, is ever set
  sw::Vec3 touchPos;  // the goal, pixels from the lower-left corner; z is `distance`
  sw::Vec3 screenToWorld;
  ScreenPlane screenPlane;  // this step's, when a view or the mode needs it
  sw::Vec2 lastScreen;
  // A relative drag: the finger and the point it was at in the last step.
  bool dragging = false;
  int dragFinger = 0;
  sw::Vec2 dragFrom;
};

}  // namespace starward

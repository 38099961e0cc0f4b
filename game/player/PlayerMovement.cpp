#include "game/player/PlayerMovement.h"

#include <algorithm>
#include <string>

#include "engine/core/Entity.h"
#include "engine/core/Errors.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "engine/widgets/Widget.h"
#include "game/progress/Settings.h"

namespace starward {
namespace {

bool IsMode(int32_t mode) {
  return mode == PlayerMovement::kUnderFinger || mode == PlayerMovement::kAboveFinger ||
         mode == PlayerMovement::kRelativeDrag;
}

std::string NotAMode(int32_t mode) {
  return "steering mode " + std::to_string(mode) +
         " is none of 0 (under the finger), 1 (above the finger) and 2 (relative drag)";
}

// `v` inside [lo, hi]; the middle when the range is empty (a body wider than the field).
float KeptWithin(float v, float lo, float hi) {
  return lo <= hi ? sw::Clamp(v, lo, hi) : (lo + hi) * 0.5f;
}

// The widget's screen rect when it is on the screen now, else false.
bool OnScreen(const sw::Ref<sw::Widget>& ref, sw::Rect& rect) {
  const sw::Widget* w = ref.Get();
  if (!w || !w->GetEntity().ActiveInHierarchy()) return false;
  rect = w->ScreenRect();
  return true;
}

}  // namespace

void PlayerMovement::SetSteeringMode(int32_t mode) {
  if (!IsMode(mode)) throw sw::EngineError(NotAMode(mode));
  steeringMode = mode;
  dragging = false;
}

void PlayerMovement::OnStart() {
  cam = sw::Camera::Main(GetWorld());
  myRb = GetComponent<sw::RigidBody>();
  if (!cam || !myRb) {
    // Steering without them would fail every physics step; one line says why the ship stays.
    SetEnabled(false);
    throw sw::EngineError(
        std::string(!cam ? "no active camera in the scene" : "the ship has no RigidBody") +
        "; steering is off");
  }
  distance = (cam->GetEntity().Position() - GetEntity().Position()).y;
  // Until the first touch the goal is the ship's own place on the screen: a level opens with no
  // finger down, and a goal at the screen's corner would fly the ship off before the player acts.
  const sw::Vec3 onScreen = cam->WorldToScreenPoint(GetEntity().Position());
  touchPos = {onScreen.x, onScreen.y, distance};
  screenToWorld = GetEntity().Position();
  // The player's choice on the settings screen wins over the scene's; the default choice
  // (under the finger) leaves the scene's mode.
  if (const int32_t chosen = Settings::Of(GetWorld()).steeringMode;
      chosen != kUnderFinger && IsMode(chosen))
    steeringMode = chosen;
  if (!IsMode(steeringMode)) {
    const int32_t wrong = steeringMode;
    steeringMode = kUnderFinger;
    throw sw::EngineError(NotAMode(wrong) + "; steering under the finger");
  }
}

PlayerMovement::View PlayerMovement::CurrentView() const {
  const sw::Screen& s = sw::Screen::Of(GetWorld());
  const sw::Screen::Insets& in = s.SafeInsets();
  View view;
  view.screen = {static_cast<float>(s.Width()), static_cast<float>(s.Height())};
  view.min = {in.left, in.bottom};
  view.max = {view.screen.x - in.right, view.screen.y - in.top};
  sw::Rect r;
  if (OnScreen(topEdge, r)) view.max.y = std::min(view.max.y, r.min.y);
  if (OnScreen(bottomEdge, r)) view.min.y = std::max(view.min.y, r.max.y);
  return view;
}

sw::Vec2 PlayerMovement::ScreenPlane::ToScreen(sw::Vec3 world) const {
  const sw::Vec3 d = world - origin;
  const float xx = sw::Dot(x, x), xy = sw::Dot(x, y), yy = sw::Dot(y, y);
  const float det = xx * yy - xy * xy;
  if (!(det > 0)) return {};
  const float bx = sw::Dot(x, d), by = sw::Dot(y, d);
  return {(bx * yy - by * xy) / det, (xx * by - xy * bx) / det};
}

void PlayerMovement::FollowFinger(const sw::Touch& touch) {
  switch (steeringMode) {
    case kAboveFinger: {
      // The lift in pixels along the screen's up, at the depth of screen points.
      const float perPixel = screenPlane.y.Length();
      const float lift = perPixel > 0 ? fingerLift / perPixel : 0;
      touchPos = {touch.x, touch.y + lift, distance};
      return;
    }
    case kRelativeDrag:
      // A finger that lands (or a new one, or one that comes off a button) only marks where
      // it is; from then on its movement moves the goal.
      if (!dragging || touch.fingerId != dragFinger || touch.phase == sw::TouchPhase::Began) {
        dragging = true;
        dragFinger = touch.fingerId;
        dragFrom = {touch.x, touch.y};
      }
      touchPos = {touchPos.x + touch.x - dragFrom.x, touchPos.y + touch.y - dragFrom.y, distance};
      dragFrom = {touch.x, touch.y};
      return;
    default:
      touchPos = {touch.x, touch.y, distance};
      return;
  }
}

sw::Vec3 PlayerMovement::KeptInside(sw::Vec3 at, const View& view) const {
  const sw::Vec3 a = screenPlane.ToWorld(view.min);
  const sw::Vec3 b = screenPlane.ToWorld(view.max);
  float loX = std::min(a.x, b.x) - bodyMin.x;
  float hiX = std::max(a.x, b.x) - bodyMax.x;
  if (fieldHalfWidth > 0) {
    loX = std::max(loX, -fieldHalfWidth - bodyMin.x);
    hiX = std::min(hiX, fieldHalfWidth - bodyMax.x);
  }
  at.x = KeptWithin(at.x, loX, hiX);
  at.z = KeptWithin(at.z, std::min(a.z, b.z) - bodyMin.z, std::max(a.z, b.z) - bodyMax.z);
  return at;
}

void PlayerMovement::OnPhysicsStep() {
  const sw::Camera& camera = *cam;
  sw::RigidBody& body = *myRb;
  const View view = CurrentView();
  Move move = Steer(
      GetWorld().Input(), GetEntity().Position(), body.Position(), Time().fixedDeltaTime,
      [&camera](sw::Vec3 px) { return camera.ScreenToWorldPoint(px); }, &view);
  body.MovePosition(move.position);
  body.MoveRotation(move.rotation);
}

}  // namespace starward

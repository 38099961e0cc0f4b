/*
 * Converts between screen pixels and world space and builds the view and projection matrices, all
 * from the entity's pose and the world's screen size. The conversions and the projection share one
 * half-view slope, so picking and drawing agree on what is in view. Cameras enter and leave a
 * per-world list as they are enabled and disabled, and the main camera is chosen from that list.
 */
#include "engine/render/Camera.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

#include "engine/core/Entity.h"
#include "engine/core/Errors.h"
#include "engine/core/Services.h"
#include "engine/core/World.h"
#include "engine/render/Screen.h"

namespace sw {
namespace {

// The world's active cameras in the order they became active; kept as a
// service so that `Main` looks at a handful of cameras, not the whole scene.
struct ActiveCameras {
  std::vector<Camera*> cameras;
};

ActiveCameras& ActiveCamerasOf(World& world) {
  Services& services = world.GetServices();
  if (auto* list = services.Find<ActiveCameras>()) return *list;
  auto list = std::make_shared<ActiveCameras>();
  services.Set(list);
  return *list;
}

}  // namespace

Camera* Camera::Main(World& world) {
  // Looks without creating: a world where no camera was ever enabled has no list.
  auto* list = world.GetServices().Find<ActiveCameras>();
  if (!list) return nullptr;
  Camera* first = nullptr;
  for (Camera* camera : list->cameras) {
    if (!camera->IsActiveAndEnabled()) continue;
    if (camera->GetEntity().CompareTag("MainCamera")) return camera;
    // Kept only as the fallback, since a tagged camera later in the list still wins.
    if (!first) first = camera;
  }
  return first;
}

void Camera::OnEnable() {
  ActiveCamerasOf(GetWorld()).cameras.push_back(this);
}

void Camera::OnDisable() {
  auto& cameras = ActiveCamerasOf(GetWorld()).cameras;
  // std::remove keeps the others in order, which the choice of the main camera relies on.
  cameras.erase(std::remove(cameras.begin(), cameras.end(), this), cameras.end());
}

int Camera::PixelWidth() const {
  return Screen::Of(GetWorld()).Width();
}

int Camera::PixelHeight() const {
  return Screen::Of(GetWorld()).Height();
}

float Camera::Aspect() const {
  return Screen::Of(GetWorld()).Aspect();
}

float Camera::HalfViewSlope() const {
  // Written as a negated range so that NaN is refused as well.
  if (!(fieldOfView > 0 && fieldOfView < 180))
    throw EngineError("Camera fieldOfView must lie between 0 and 180 degrees");
  const float slope = std::tan(fieldOfView * (std::numbers::pi_v<float> / 180.0f) * 0.5f);
  const float aspect = Aspect();
  // Half the visible width is slope * aspect, so scaling by fitAspect / aspect holds it constant.
  // With fitAspect 0.5 on a 0.4 screen, a slope of 0.577 becomes 0.722, and 0.722 * 0.4 equals
  // 0.577 * 0.5.
  return fitAspect > 0 && aspect > 0 && aspect < fitAspect ? slope * fitAspect / aspect : slope;
}

Vec3 Camera::ScreenToWorldPoint(Vec3 screen) const {
  const Screen& s = Screen::Of(GetWorld());
  const float slope = HalfViewSlope();
  const float depth = screen.z;
  // Normalized device coordinates, -1 at the left/bottom edge and +1 at the right/top.
  const float nx = 2.0f * screen.x / static_cast<float>(s.Width()) - 1.0f;
  const float ny = 2.0f * screen.y / static_cast<float>(s.Height()) - 1.0f;
  // On an 800 by 400 screen, x = 600 gives nx = 0.5; with slope 0.5 and depth 10 that is 0.5 * 0.5
  // * 2 * 10 = 5 units to the right.
  const Vec3 local{nx * slope * s.Aspect() * depth, ny * slope * depth, depth};
  const Entity& e = GetEntity();
  return e.Position() + e.Rotation() * local;
}

Vec3 Camera::WorldToScreenPoint(Vec3 world) const {
  const Screen& s = Screen::Of(GetWorld());
  const float slope = HalfViewSlope();
  const Entity& e = GetEntity();
  const Vec3 local = e.Rotation().Inverse() * (world - e.Position());
  constexpr float kMinDepth = 1e-6f;
  // Keeps the divisor away from zero without changing its sign; the returned z is still the
  // unclamped depth.
  const float depth = std::fabs(local.z) < kMinDepth ? std::copysign(kMinDepth, local.z) : local.z;
  const float nx = local.x / (depth * slope * s.Aspect());
  const float ny = local.y / (depth * slope);
  return {(nx + 1.0f) * 0.5f * static_cast<float>(s.Width()),
          (ny + 1.0f) * 0.5f * static_cast<float>(s.Height()), local.z};
}

Mat4 Camera::ViewMatrix() const {
  const Entity& e = GetEntity();
  return Mat4::Rotation(e.Rotation().Inverse()) * Mat4::Translation(-e.Position());
}

Mat4 Camera::ProjectionMatrix() const {
  const float slope = HalfViewSlope();  // validates the field of view
  if (!(nearClip > 0 && farClip > nearClip))
    throw EngineError("Camera clip planes need 0 < nearClip < farClip");
  // Turns the slope back into a full angle, so any widening for fitAspect carries over: 0.722
  // gives about 71.6 degrees.
  const float fovY = 2 * std::atan(slope) * (180.0f / std::numbers::pi_v<float>);
  return Mat4::Perspective(fovY, Aspect(), nearClip, farClip);
}

}  // namespace sw

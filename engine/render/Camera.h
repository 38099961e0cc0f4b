#pragma once

// A perspective camera. Camera space is the entity's own space without its
// scale: +X right, +Y up, +Z the way it looks. Screen points are pixels from
// the lower-left corner of the `Screen`, with z the distance in front of the
// camera along its view axis (world units).

#include "engine/core/Component.h"
#include "engine/math/Color.h"
#include "engine/math/Mat4.h"
#include "engine/math/Vec3.h"

namespace sw {

class World;

class Camera : public Component {
 public:
  /// Vertical field of view in degrees, between 0 and 180 exclusive.
  float fieldOfView = 60;
  /// Narrowest width over height the view keeps its sideways reach for
  /// (0: off). On a screen narrower than this (a taller phone) the vertical
  /// field of view opens up so the same width of the world stays in view,
  /// and more is seen ahead and behind; on wider screens `fieldOfView` holds
  /// and the sides widen.
  float fitAspect = 0;
  /// Distances of the clip planes in front of the camera, world units; 0 < near < far.
  float nearClip = 0.3f;
  float farClip = 1000;
  /// What the frame is cleared to before the scene is drawn.
  Color backgroundColor{0.05f, 0.06f, 0.1f, 1};
  /// Moves the picture, not the camera: the frame is drawn from this far off
  /// the entity's position, in camera space (+X right, +Y up), world units.
  /// Screen-to-world conversions ignore it, so a shaking picture leaves
  /// touch steering steady and the entity where its own logic puts it.
  Vec3 pictureOffset;

  /// The first active camera tagged "MainCamera", else the first active camera,
  /// in the order they became active; null when there is none.
  static Camera* Main(World& world);

  /// The screen size in pixels and width over height, from the world's `Screen`.
  int PixelWidth() const;
  int PixelHeight() const;
  float Aspect() const;

  /// The world point at screen pixel (x, y) and `screen.z` units in front of the camera.
  Vec3 ScreenToWorldPoint(Vec3 screen) const;
  /// The inverse: pixel x and y, and z the depth in front of the camera (negative
  /// behind it). A point in the camera's own plane gives very large x and y.
  Vec3 WorldToScreenPoint(Vec3 world) const;

  /// World space to camera space.
  Mat4 ViewMatrix() const;
  /// Camera space to clip space: `nearClip` maps to NDC z -1, `farClip` to +1.
  Mat4 ProjectionMatrix() const;

  void OnEnable() override;
  void OnDisable() override;

 private:
  /// tan(fieldOfView / 2); throws `EngineError` for a field of view out of range.
  float HalfViewSlope() const;
};

}  // namespace sw

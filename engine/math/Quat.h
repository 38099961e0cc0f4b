#pragma once

#include "engine/math/Vec3.h"

namespace sw {

/// A rotation quaternion; composition a * b applies b first, then a.
struct Quat {
  float x = 0, y = 0, z = 0, w = 1;

  constexpr Quat() = default;
  constexpr Quat(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}

  static constexpr Quat Identity() { return {}; }
  /// Rotation by `degrees` about the unit axis `axis` (right-handed).
  static Quat AngleAxis(float degrees, Vec3 axis);

  constexpr Quat operator*(const Quat& o) const {
    return {w * o.x + x * o.w + y * o.z - z * o.y, w * o.y - x * o.z + y * o.w + z * o.x,
            w * o.z + x * o.y - y * o.x + z * o.w, w * o.w - x * o.x - y * o.y - z * o.z};
  }
  constexpr Vec3 operator*(Vec3 v) const {
    // v' = v + 2w(q x v) + 2 q x (q x v)
    Vec3 q{x, y, z};
    Vec3 t = Cross(q, v) * 2.0f;
    return v + t * w + Cross(q, t);
  }
  constexpr bool operator==(const Quat&) const = default;

  constexpr Quat Conjugate() const { return {-x, -y, -z, w}; }
  /// The inverse of a unit quaternion.
  constexpr Quat Inverse() const { return Conjugate(); }
  Quat Normalized() const;
};

constexpr float Dot(const Quat& a, const Quat& b) {
  return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
}
/// Angle in degrees between two rotations (0 to 180).
float Angle(const Quat& a, const Quat& b);

}  // namespace sw

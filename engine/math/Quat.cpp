#include "engine/math/Quat.h"

#include <algorithm>
#include <numbers>

namespace sw {

Quat Quat::AngleAxis(float degrees, Vec3 axis) {
  Vec3 n = axis.Normalized();
  float half = degrees * (std::numbers::pi_v<float> / 180.0f) * 0.5f;
  float s = std::sin(half);
  return {n.x * s, n.y * s, n.z * s, std::cos(half)};
}

Quat Quat::Normalized() const {
  float len = std::sqrt(x * x + y * y + z * z + w * w);
  if (len < 1e-12f) return Identity();
  return {x / len, y / len, z / len, w / len};
}

float Angle(const Quat& a, const Quat& b) {
  // The angle of the relative rotation a^-1 b from atan2 of its vector and scalar parts: unlike
  // acos of the dot product it stays accurate for tiny angles, which turnTowards relies on.
  Quat r = a.Conjugate() * b;
  double s = std::sqrt(static_cast<double>(r.x) * r.x + static_cast<double>(r.y) * r.y +
                       static_cast<double>(r.z) * r.z);
  double c = std::fabs(static_cast<double>(r.w));
  return static_cast<float>(2.0 * std::atan2(s, c) * (180.0 / std::numbers::pi));
}

}  // namespace sw

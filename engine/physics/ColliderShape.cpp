#include "engine/physics/ColliderShape.h"

#include <algorithm>
#include <cmath>

namespace sw {
namespace {

// Added to the rotation terms of the box-box test so that nearly parallel
// edges, whose cross product is close to zero, cannot report a false gap.
constexpr float kParallelSlack = 1e-6f;

float At(Vec3 v, int i) {
  return i == 0 ? v.x : i == 1 ? v.y : v.z;
}

bool SphereSphere(const ColliderShape& a, const ColliderShape& b) {
  float reach = a.radius + b.radius;
  return (b.center - a.center).SqrLength() <= reach * reach;
}

bool BoxSphere(const ColliderShape& box, Vec3 center, float radius) {
  // Distance from the sphere's centre to the nearest point of the box, in the box's frame.
  Vec3 d = center - box.center;
  float outside = 0;
  for (int i = 0; i < 3; ++i) {
    float along = Dot(d, box.axis[i]);
    float e = At(box.halfExtents, i);
    // Zero while the centre lies between this pair of faces, else the signed distance past the
    // nearer one: with `e` 2, `along` 5 gives 3 and -5 gives -3. A centre inside the box sums to
    // zero, so it overlaps at any radius.
    float excess = along - std::clamp(along, -e, e);
    outside += excess * excess;
  }
  return outside <= radius * radius;
}

bool BoxBox(const ColliderShape& a, const ColliderShape& b) {
  // Separating-axis test: the boxes are apart exactly when their projections
  // are apart on one of a's 3 axes, b's 3 axes, or the 9 cross products.
  float r[3][3], absR[3][3];
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      // Column j is b's axis j in a's frame; the rest of the test works in that frame.
      r[i][j] = Dot(a.axis[i], b.axis[j]);
      absR[i][j] = std::fabs(r[i][j]) + kParallelSlack;
    }
  Vec3 d = b.center - a.center;
  const float t[3] = {Dot(d, a.axis[0]), Dot(d, a.axis[1]), Dot(d, a.axis[2])};
  const float ea[3] = {a.halfExtents.x, a.halfExtents.y, a.halfExtents.z};
  const float eb[3] = {b.halfExtents.x, b.halfExtents.y, b.halfExtents.z};

  for (int i = 0; i < 3; ++i) {
    float rb = eb[0] * absR[i][0] + eb[1] * absR[i][1] + eb[2] * absR[i][2];
    if (std::fabs(t[i]) > ea[i] + rb) return false;
  }
  for (int j = 0; j < 3; ++j) {
    float ra = ea[0] * absR[0][j] + ea[1] * absR[1][j] + ea[2] * absR[2][j];
    float dist = t[0] * r[0][j] + t[1] * r[1][j] + t[2] * r[2][j];
    if (std::fabs(dist) > ra + eb[j]) return false;
  }
  for (int i = 0; i < 3; ++i) {
    int i1 = (i + 1) % 3, i2 = (i + 2) % 3;
    for (int j = 0; j < 3; ++j) {
      int j1 = (j + 1) % 3, j2 = (j + 2) % 3;
      // The axis is a's axis i crossed with b's axis j, so each box's half size along its own
      // crossed axis drops out. The axis is not normalised: both sides of the comparison carry its
      // length.
      float ra = ea[i1] * absR[i2][j] + ea[i2] * absR[i1][j];
      float rb = eb[j1] * absR[i][j2] + eb[j2] * absR[i][j1];
      float dist = t[i2] * r[i1][j] - t[i1] * r[i2][j];
      if (std::fabs(dist) > ra + rb) return false;
    }
  }
  return true;
}

bool Finite(Vec3 v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

}  // namespace

ColliderShape ColliderShape::Sphere(Vec3 center, float radius) {
  ColliderShape s;
  s.kind = Kind::Sphere;
  s.center = center;
  s.radius = std::fabs(radius);
  Vec3 reach{s.radius, s.radius, s.radius};
  s.bounds = {center - reach, center + reach};
  return s;
}

ColliderShape ColliderShape::Box(Vec3 center, Quat rotation, Vec3 halfExtents) {
  ColliderShape s;
  s.kind = Kind::Box;
  s.center = center;
  s.halfExtents = {std::fabs(halfExtents.x), std::fabs(halfExtents.y), std::fabs(halfExtents.z)};
  // Columns of the rotation matrix of the unit quaternion.
  Quat q = rotation.Normalized();
  float xx = q.x * q.x, yy = q.y * q.y, zz = q.z * q.z;
  float xy = q.x * q.y, xz = q.x * q.z, yz = q.y * q.z;
  float wx = q.w * q.x, wy = q.w * q.y, wz = q.w * q.z;
  s.axis[0] = {1 - 2 * (yy + zz), 2 * (xy + wz), 2 * (xz - wy)};
  s.axis[1] = {2 * (xy - wz), 1 - 2 * (xx + zz), 2 * (yz + wx)};
  s.axis[2] = {2 * (xz + wy), 2 * (yz - wx), 1 - 2 * (xx + yy)};
  const Vec3 reach = s.BoxReach();
  s.bounds = {center - reach, center + reach};
  return s;
}

// The bounds suffice, as centre, size and rotation all feed them. A NaN centre would fail every
// `>` in `BoxBox` and pass as an overlap, so `PhysicsWorld` checks this first.
bool ColliderShape::IsFinite() const {
  return Finite(bounds.min) && Finite(bounds.max);
}

bool Overlaps(const ColliderShape& a, const ColliderShape& b) {
  using K = ColliderShape::Kind;
  if (a.kind == K::Sphere && b.kind == K::Sphere) return SphereSphere(a, b);
  if (a.kind == K::Box && b.kind == K::Box) return BoxBox(a, b);
  if (a.kind == K::Box) return BoxSphere(a, b.center, b.radius);
  return BoxSphere(b, a.center, a.radius);
}

bool OverlapsSphere(const ColliderShape& shape, Vec3 center, float radius) {
  return Overlaps(shape, ColliderShape::Sphere(center, radius));
}

}  // namespace sw

#pragma once

// A collider's shape placed in the world, and the exact overlap tests between
// shapes (the narrow phase). Boxes are oriented: the box-box test is the
// separating-axis test over the 15 axes of two oriented boxes, so rotated boxes
// only overlap where they really do, not where their bounds do.

#include <cmath>
#include <cstdint>

#include "engine/math/Quat.h"
#include "engine/math/Vec3.h"
#include "engine/physics/Aabb.h"

namespace sw {

struct ColliderShape {
  enum class Kind : uint8_t { Sphere, Box };

  /// A sphere of `radius` (world units, made non-negative) around `center`.
  static ColliderShape Sphere(Vec3 center, float radius);
  /// A box turned by `rotation` with half sizes `halfExtents` (world units,
  /// made non-negative) along its own axes.
  static ColliderShape Box(Vec3 center, Quat rotation, Vec3 halfExtents);

  Kind kind = Kind::Sphere;
  Vec3 center;       // world position of the middle
  float radius = 0;  // spheres only
  Vec3 axis[3];      // boxes only: unit world directions of the box's x, y, z
  Vec3 halfExtents;  // boxes only
  Aabb bounds;       // world axis-aligned box around the shape

  /// The same shape with its middle at `to`: its bounds follow, exactly as a fresh
  /// placement there with the same rotation and size would give them. Inline: the
  /// physics step carries every moving shape along with it.
  void MoveTo(Vec3 to) {
    center = to;
    const Vec3 reach = kind == Kind::Box ? BoxReach() : Vec3{radius, radius, radius};
    bounds = {to - reach, to + reach};
  }
  /// A box's half size along each world axis: half its bounds' size.
  Vec3 BoxReach() const {
    const Vec3& e = halfExtents;
    return {std::fabs(axis[0].x) * e.x + std::fabs(axis[1].x) * e.y + std::fabs(axis[2].x) * e.z,
            std::fabs(axis[0].y) * e.x + std::fabs(axis[1].y) * e.y + std::fabs(axis[2].y) * e.z,
            std::fabs(axis[0].z) * e.x + std::fabs(axis[1].z) * e.y + std::fabs(axis[2].z) * e.z};
  }

  /// Whether every coordinate is a finite number; others take no part in overlaps.
  bool IsFinite() const;
};

/// Whether two shapes share at least one point (touching counts).
bool Overlaps(const ColliderShape& a, const ColliderShape& b);
/// Whether the shape shares a point with the sphere around `center` of `radius`.
bool OverlapsSphere(const ColliderShape& shape, Vec3 center, float radius);

}  // namespace sw

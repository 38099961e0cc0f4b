#pragma once

// A collider's shape placed in the world, and the exact overlap tests between
// shapes (the narrow phase). Boxes are oriented: the box-box test is the
// separating-axis test over the 15 axes of two oriented boxes, so rotated boxes
// only overlap where they really do, not where their bounds do.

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

  /// Whether every coordinate is a finite number; others take no part in overlaps.
  bool IsFinite() const;
};

/// Whether two shapes share at least one point (touching counts).
bool Overlaps(const ColliderShape& a, const ColliderShape& b);
/// Whether the shape shares a point with the sphere around `center` of `radius`.
bool OverlapsSphere(const ColliderShape& shape, Vec3 center, float radius);

}  // namespace sw

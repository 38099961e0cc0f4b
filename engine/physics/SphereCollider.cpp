/*
 * Turns a sphere collider's local centre and radius into a world-space sphere.
 */
#include "engine/physics/SphereCollider.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Entity.h"

namespace sw {

ColliderShape SphereCollider::WorldShape() const {
  const Entity& e = GetEntity();
  return Place(e.TransformPoint(center), e.LossyScale(), radius);
}

ColliderShape SphereCollider::Place(Vec3 worldCenter, Vec3 s, float radius) {
  // Absolute values let mirrored scales count: (-3, 1, 2) with radius 0.5 gives 1.5.
  float scale = std::max({std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)});
  return ColliderShape::Sphere(worldCenter, radius * scale);
}

}  // namespace sw

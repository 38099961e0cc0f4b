#include "engine/physics/SphereCollider.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Entity.h"

namespace sw {

ColliderShape SphereCollider::WorldShape() const {
  const Entity& e = GetEntity();
  Vec3 s = e.LossyScale();
  float scale = std::max({std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)});
  return ColliderShape::Sphere(e.TransformPoint(center), radius * scale);
}

}  // namespace sw

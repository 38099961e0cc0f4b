#pragma once

#include "engine/physics/Collider.h"

namespace sw {

/// A sphere collider; it stays round, scaled by the largest of the entity's
/// lossy scale components.
class SphereCollider final : public Collider {
 public:
  /// Radius in local units.
  float radius = 0.5f;

  ColliderShape WorldShape() const override;
  /// The shape of a sphere of `radius` around `worldCenter`, on an entity of
  /// lossy scale `lossyScale`.
  static ColliderShape Place(Vec3 worldCenter, Vec3 lossyScale, float radius);
};

}  // namespace sw

#pragma once

#include "engine/physics/Collider.h"

namespace sw {

/// A box collider, turned with its entity. Under a non-uniformly scaled,
/// rotated parent the true shape would be skewed; the box keeps right angles
/// and takes the entity's lossy scale.
class BoxCollider final : public Collider {
 public:
  /// Full size along the entity's local axes, in local units.
  Vec3 size = Vec3::One();

  ColliderShape WorldShape() const override;
  /// The shape of a box of `size` whose middle is at `worldCenter`, on an
  /// entity of world rotation `rotation` and lossy scale `lossyScale`.
  static ColliderShape Place(Vec3 worldCenter, Quat rotation, Vec3 lossyScale, Vec3 size);
};

}  // namespace sw

/*
 * Turns a box's local centre and size into a world-space shape through its entity's transform.
 */
#include "engine/physics/BoxCollider.h"

#include "engine/core/Entity.h"

namespace sw {

ColliderShape BoxCollider::WorldShape() const {
  const Entity& e = GetEntity();
  return Place(e.TransformPoint(center), e.Rotation(), e.LossyScale(), size);
}

ColliderShape BoxCollider::Place(Vec3 worldCenter, Quat rotation, Vec3 lossyScale, Vec3 size) {
  // Size 2 under scale 3 passes 3.
  return ColliderShape::Box(worldCenter, rotation, Scale(size, lossyScale) * 0.5f);
}

}  // namespace sw

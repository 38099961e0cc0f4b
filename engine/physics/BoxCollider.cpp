#include "engine/physics/BoxCollider.h"

#include "engine/core/Entity.h"

namespace sw {

ColliderShape BoxCollider::WorldShape() const {
  const Entity& e = GetEntity();
  return ColliderShape::Box(e.TransformPoint(center), e.Rotation(),
                            Scale(size, e.LossyScale()) * 0.5f);
}

}  // namespace sw

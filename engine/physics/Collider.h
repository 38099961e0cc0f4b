#pragma once

// Base of the box and sphere colliders. A collider takes part in overlaps
// while it is enabled on an active entity: it registers with the world's
// physics at enable and leaves at disable, and its overlaps are forgotten
// then without exit events. Its shape follows the entity's world transform,
// read at each physics step.

#include <cstdint>

#include "engine/core/Component.h"
#include "engine/math/Vec3.h"
#include "engine/physics/Aabb.h"
#include "engine/physics/ColliderShape.h"

namespace sw {

class PhysicsWorld;

class Collider : public Component {
 public:
  ~Collider() override;

  /// Offset of the shape's middle from the entity's origin, in the entity's
  /// local space (so it is scaled and turned with the entity).
  Vec3 center;
  /// A trigger reports entering and leaving colliders; two colliders that are
  /// both not triggers report nothing.
  bool isTrigger = false;

  /// The world-space axis-aligned box around the shape, from the entity's
  /// transform now.
  Aabb Bounds() const { return WorldShape().bounds; }
  /// The point of `Bounds()` nearest to `point`; `point` itself when inside.
  Vec3 ClosestPointOnBounds(Vec3 point) const { return Bounds().ClosestPoint(point); }
  /// The shape placed by the entity's current world transform.
  virtual ColliderShape WorldShape() const = 0;

  void OnEnable() final;
  void OnDisable() final;

 private:
  friend class PhysicsWorld;
  int32_t proxy_ = -1;  // slot in the physics world while registered
};

}  // namespace sw

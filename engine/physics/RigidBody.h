#pragma once

// A kinematic body: it moves its entity by its velocity and by move requests
// at each physics simulation. No forces, gravity or contact responses exist.

#include <cstdint>

#include "engine/core/Component.h"
#include "engine/math/Quat.h"
#include "engine/math/Vec3.h"

namespace sw {

class PhysicsWorld;

class RigidBody : public Component {
 public:
  ~RigidBody() override;

  /// World-space velocity in units per second of game time; each simulation
  /// moves the entity by velocity × step length.
  Vec3 velocity;
  /// Kept for scene data. Kinematic or not, the body moves only by its velocity
  /// and its move requests, since nothing pushes bodies here.
  bool isKinematic = true;

  /// The entity's world position.
  Vec3 Position() const;
  /// The entity's world rotation.
  Quat Rotation() const;

  /// Asks for the entity to be at `position` (world) after the next
  /// simulation; a later request before it replaces this one. The move takes
  /// the place of that step's velocity movement. Forgotten at disable.
  void MovePosition(Vec3 position);
  /// Asks for the entity to face `rotation` (world) after the next simulation.
  void MoveRotation(Quat rotation);

  void OnEnable() final;
  void OnDisable() final;

 private:
  friend class PhysicsWorld;
  int32_t slot_ = -1;  // place in the physics world's body list while registered
  bool hasMove_ = false;
  bool hasTurn_ = false;
  Vec3 movePosition_;
  Quat moveRotation_;
};

}  // namespace sw

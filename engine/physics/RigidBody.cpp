/*
 * Holds a body's pending move and turn for the physics world's next step, and ties its
 * registration there to enabling and disabling.
 */
#include "engine/physics/RigidBody.h"

#include "engine/core/Entity.h"
#include "engine/core/World.h"
#include "engine/physics/PhysicsWorld.h"

namespace sw {

RigidBody::~RigidBody() {
  // Covers destruction while still registered, so the world's body list keeps no dangling pointer.
  if (slot_ >= 0) GetWorld().Physics().Unregister(*this);
}

Vec3 RigidBody::Position() const {
  return GetEntity().Position();
}

Quat RigidBody::Rotation() const {
  return GetEntity().Rotation();
}

void RigidBody::MovePosition(Vec3 position) {
  movePosition_ = position;
  hasMove_ = true;
}

void RigidBody::MoveRotation(Quat rotation) {
  moveRotation_ = rotation;
  hasTurn_ = true;
}

void RigidBody::OnEnable() {
  GetWorld().Physics().Register(*this);
}

void RigidBody::OnDisable() {
  hasMove_ = hasTurn_ = false;
  GetWorld().Physics().Unregister(*this);
}

}  // namespace sw

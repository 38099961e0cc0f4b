#include "engine/physics/Collider.h"

#include "engine/core/Entity.h"
#include "engine/core/World.h"
#include "engine/physics/PhysicsWorld.h"

namespace sw {

Collider::~Collider() {
  // Components are normally disabled before they end; this keeps the physics
  // world from holding a dangling pointer if one ever is not.
  if (proxy_ >= 0) GetWorld().Physics().Unregister(*this);
}

void Collider::OnEnable() {
  GetWorld().Physics().Register(*this);
}

void Collider::OnDisable() {
  GetWorld().Physics().Unregister(*this);
}

}  // namespace sw

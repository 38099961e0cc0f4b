#include "game/player/BulletMove.h"

#include "engine/core/Entity.h"
#include "engine/core/Errors.h"
#include "engine/physics/Collider.h"
#include "engine/physics/RigidBody.h"
#include "game/pool/PoolingManager.h"

namespace starward {

void BulletMove::CacheBody() {
  myRb = GetComponent<sw::RigidBody>();
  if (!myRb) {
    // Flying without it would fail every physics step; one line says why the bullet stays put.
    SetEnabled(false);
    throw sw::EngineError("the bullet has no RigidBody; it cannot fly");
  }
}

void BulletMove::OnStart() {
  CacheBody();
}

void BulletMove::OnPhysicsStep() {
  myRb->velocity = GetEntity().Forward() * speed;
}

void BulletMove::OnTriggerEnter(sw::Collider& other) {
  const sw::Entity& entity = other.GetEntity();
  if (!entity.CompareTag("Activator") && !entity.CompareTag("Deactivator")) return;
  PoolingManager::instance->ReturnObject(&GetEntity(), 0);
}

}  // namespace starward

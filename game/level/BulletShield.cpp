/*
 * Sends shots tagged "Bullet" back to the pool on contact, then borrows a hit effect from the same
 * pool if one is set.
 */
#include "game/level/BulletShield.h"

#include "engine/core/Errors.h"
#include "engine/math/MathHelpers.h"
#include "engine/physics/Collider.h"
#include "game/pool/PoolingManager.h"

namespace starward {

void BulletShield::OnTriggerEnter(sw::Collider& other) {
  sw::Entity& shot = other.GetEntity();
  if (!shot.CompareTag("Bullet")) return;
  PoolingManager* pool = PoolingManager::instance.Get();
  if (!pool) throw sw::EngineError("no PoolingManager in the scene to give the shot back to");
  pool->ReturnObject(&shot, 0);
  // The shot is stopped even when the effect cannot be shown.
  if (!hitEffect) return;
  // The effect sits at the point of the shot's bounds nearest this entity's position, facing away
  // from it.
  const sw::Vec3 p = GetEntity().Position();
  const sw::Vec3 c = other.ClosestPointOnBounds(p);
  if (sw::Entity* effect = pool->UseObject(hitEffect, c, sw::rotationLookingAlong(c - p)))
    pool->ReturnObject(effect, 1);
}

}  // namespace starward

/*
 * Prepares bullets for flight and hands them back to the pool. LaunchBullet writes the damage into
 * the bullet's name and passes on the profile's speed, which each physics step turns into velocity
 * along the bullet's forward axis. Touching a boundary trigger returns the bullet at once.
 */
#include "game/player/BulletMove.h"

#include "engine/core/Entity.h"
#include "engine/core/Errors.h"
#include "engine/math/MathHelpers.h"
#include "engine/physics/Collider.h"
#include "engine/physics/RigidBody.h"
#include "game/level/DamageText.h"
#include "game/pool/PoolingManager.h"
#include "game/progress/ShootProfile.h"

namespace starward {

PoolingManager& BulletPool() {
  PoolingManager* pool = PoolingManager::instance.Get();
  if (!pool) throw sw::EngineError("no PoolingManager in the scene to take bullets from");
  return *pool;
}

// Keeps pitch and yaw but drops roll: a gun at (0, 30, 45) gives (0, 30, 0).
sw::Quat FlightHeading(const sw::Entity& gun) {
  const sw::Vec3 euler = sw::eulerAnglesOf(gun.Rotation());
  return sw::eulerRotation(euler.x, euler.y, 0);
}

void LaunchBullet(PoolingManager& pool, sw::Entity& bullet, const sw::Entity& bulletTemplate,
                  const ShootProfile& profile) {
  bullet.SetName(FormatDamage(profile.damage));
  pool.ReturnObject(&bullet, profile.destroyRate);
  BulletMove* move = bullet.GetComponent<BulletMove>();
  if (!move)
    throw sw::EngineError("bullet template '" + bulletTemplate.Name() + "' has no BulletMove");
  move->speed = profile.speed;
}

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

// Rewriting the velocity each step lets a changed speed or heading take effect on the next one;
// needs the body cached in OnStart.
void BulletMove::OnPhysicsStep() {
  myRb->velocity = GetEntity().Forward() * speed;
}

void BulletMove::OnTriggerEnter(sw::Collider& other) {
  const sw::Entity& entity = other.GetEntity();
  // Other triggers leave the bullet flying.
  if (!entity.CompareTag("Activator") && !entity.CompareTag("Deactivator")) return;
  PoolingManager::instance->ReturnObject(&GetEntity(), 0);
}

}  // namespace starward

#pragma once

// A bullet's flight: each physics step its rigid body's velocity becomes its
// forward direction x `speed`, so any turn of its transform changes its course
// at the next step. A bullet that enters a screen-edge volume (tag "Activator"
// or "Deactivator") goes back to the pool at once; struck targets hand it back
// themselves.

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/math/Quat.h"

namespace sw {
class Collider;
class Entity;
class RigidBody;
}  // namespace sw

namespace starward {

class PoolingManager;
struct ShootProfile;

/// The scene's pool that guns take their bullets from. Throws when the scene has none.
PoolingManager& BulletPool();
/// `gun`'s heading in the flight plane: its roll (a ship's bank) dropped, so a shot or a fan it
/// fires never tilts out of the plane.
sw::Quat FlightHeading(const sw::Entity& gun);

/// Sends a bullet just taken from `pool` as a copy of `bulletTemplate` on its way with a gun's
/// `profile`: its name carries the damage, its BulletMove the speed, and the pool takes it back
/// after the profile's `destroyRate`. Throws when the bullet has no BulletMove; it still goes back
/// to the pool.
void LaunchBullet(PoolingManager& pool, sw::Entity& bullet, const sw::Entity& bulletTemplate,
                  const ShootProfile& profile);

class BulletMove : public sw::Component {
 public:
  /// World units per second; the firing gun sets it to its profile's speed at every shot.
  float speed = 0;

  /// Caches the rigid body. Without one the component turns itself off (one log line).
  void OnStart() override;
  void OnPhysicsStep() override;
  void OnTriggerEnter(sw::Collider& other) override;

 protected:
  /// Takes the entity's rigid body into `myRb`, or turns this component off with an error.
  void CacheBody();

  sw::Ref<sw::RigidBody> myRb;
};

}  // namespace starward

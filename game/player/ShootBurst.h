#pragma once

// One fan of bullets at once, when an event list asks for it: what a splitter
// leaves behind as it breaks apart. The profile's `amount` bullets leave from
// this entity together, centred on its heading (roll dropped), `spread`
// degrees apart, at the profile's speed and damage, and go back to the pool
// `destroyRate` seconds later. Unlike AutoShoot nothing repeats and the fan
// is symmetric, so the pieces scatter evenly about the way the shooter faced.

#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Entity.h"
#include "engine/core/Object.h"
#include "game/progress/ShootProfile.h"

namespace sw {
class Registry;
}

namespace starward {

void RegisterWeaponTypes(sw::Registry& r);

class ShootBurst : public sw::Component {
 public:
  /// Fires the fan now. Throws `sw::EngineError` without a profile, without a pool, or when the
  /// bullet template has no BulletMove; bullets a non-growable pool cannot give are skipped.
  void Fire();

 private:
  friend void RegisterWeaponTypes(sw::Registry& r);

  // Scene data: a profile (fireRate and interval unused) and a pooled template with a BulletMove.
  std::shared_ptr<ShootProfile> shootProfile;
  sw::Ref<sw::Entity> bulletTemplate;
};

}  // namespace starward

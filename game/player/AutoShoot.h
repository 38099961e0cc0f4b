#pragma once

// A gun that fires on its own for as long as its entity is active: the ship's
// guns and the enemies' alike.
//
// The firing routine waits `rate` once, then repeats bursts of
// `shootProfile.amount` shots, waiting `rate` after each shot when the
// profile's fireRate is above 0 (else the burst leaves in one frame as a fan)
// and `interval` after each burst. Shot i of a burst is turned about the
// bullet's up axis by
//   totalSpread * (i / amount) - (totalSpread * 0.5 - spread / amount)
// degrees, which for amount 3 is -7/6, -1/6 and +5/6 of spread: the fan leans
// towards +X rather than being centred. Bullets come from the scene's pool,
// carry their damage as their name (DamageText) and are handed back
// destroyRate seconds after the shot, a return that nothing withdraws.

#include <cstdint>
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Entity.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "game/progress/ShootProfile.h"

namespace sw {
class Registry;
}

namespace starward {

void RegisterWeaponTypes(sw::Registry& r);

class AutoShoot : public sw::Component {
 public:
  /// `spread` x `amount` of the profile as it was at the last SetIntervalValue.
  float totalSpread = 0;

  /// Rebuilds both waits and `totalSpread` from the profile in force. Called at enable and by
  /// WeaponStartData. Throws `sw::EngineError` when the gun has no profile.
  void SetIntervalValue();
  /// Puts `newProfile` in force from the next shot or profile read on, and nothing else: the
  /// waits and `totalSpread` keep the previous profile's values until SetIntervalValue.
  void SwitchProfile(std::shared_ptr<ShootProfile> newProfile);

  /// Refreshes the waits, takes its own entity as fire point when none is set (or it is gone),
  /// and starts a fresh firing routine. Deactivation ends the routine.
  void OnEnable() override;

  const std::shared_ptr<ShootProfile>& Profile() const { return shootProfile; }

 private:
  friend void RegisterWeaponTypes(sw::Registry& r);

  sw::Routine ShootingSequence();
  /// Fires one bullet turned `angle` degrees about its own up axis (positive: from +Z towards +X).
  void Shoot(float angle);
  const ShootProfile& CheckedProfile() const;

  // Scene data. Every gun needs a profile and a pooled bullet template carrying a BulletMove;
  // the fire point is optional.
  std::shared_ptr<ShootProfile> shootProfile;
  sw::Ref<sw::Entity> bulletTemplate;
  sw::Ref<sw::Entity> firePoint;  // where bullets leave from and whose heading they take

  // Built by SetIntervalValue and reused for every wait; the routine reads them at each wait.
  sw::WaitSeconds rate;      // fireRate seconds
  sw::WaitSeconds interval;  // interval seconds
};

}  // namespace starward

#pragma once

// Puts the ship's upgrades into its guns: at start the configured gun gets
// the shooting profile of the current upgrade level of the "Blaster" or the
// "Missile" statistic from the stats store (any other name keeps the scene's
// profile), and its cached waits are rebuilt. The gun's enable has run by
// then, so its first wait is the scene profile's; the first burst and all
// after it use the upgraded one.

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace starward {

class AutoShoot;

class WeaponStartData : public sw::Component {
 public:
  /// The gun to configure (scene data).
  sw::Ref<AutoShoot> autoShootComponent;
  /// "Blaster", "Missile" (exact, case-sensitive), or anything else (scene data).
  std::string weaponStatName;

  /// Throws, leaving the gun as it is, when the store gives no profile for the statistic.
  void OnStart() override;
};

}  // namespace starward

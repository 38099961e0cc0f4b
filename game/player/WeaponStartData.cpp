#include "game/player/WeaponStartData.h"

#include <memory>

#include "engine/core/Errors.h"
#include "game/player/AutoShoot.h"
#include "game/progress/StatsManager.h"

namespace starward {

void WeaponStartData::OnStart() {
  AutoShoot& gun = *autoShootComponent;
  if (weaponStatName == "Blaster" || weaponStatName == "Missile") {
    const StatsManager& store = *StatsManager::instance;
    std::shared_ptr<ShootProfile> upgraded =
        weaponStatName == "Blaster" ? store.GetStatsValue("Blaster", store.blasterUpgradeList)
                                    : store.GetStatsValue("Missile", store.missileUpgradeList);
    // A gun without a profile could not fire at all; the scene's profile stays in force instead.
    if (!upgraded)
      throw sw::EngineError("the stats store has no \"" + weaponStatName +
                            "\" profile for the current upgrade level");
    gun.SwitchProfile(std::move(upgraded));
  }
  gun.SetIntervalValue();
}

}  // namespace starward

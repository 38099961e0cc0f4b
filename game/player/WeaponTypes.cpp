/*
 * Binds scene-data names to members of the guns, bullets and missiles. ShootBurst and WallShoot
 * keep their scene fields private and befriend RegisterWeaponTypes, so their member pointers have
 * to be taken inside that function.
 */
#include "game/player/WeaponTypes.h"

#include "engine/scene/Registry.h"
#include "game/player/AutoShoot.h"
#include "game/player/BulletMove.h"
#include "game/player/MissileMove.h"
#include "game/player/ShootBurst.h"
#include "game/player/WallShoot.h"
#include "game/player/WeaponStartData.h"

namespace starward {

void RegisterWeaponTypes(sw::Registry& r) {
  // WeaponStartData::OnStart calls these same two operations, SwitchProfile before
  // SetIntervalValue, so that the waits are rebuilt from the new profile.
  r.Component<AutoShoot>("AutoShoot")
      .Field("shootProfile", &AutoShoot::shootProfile)
      .Field("bulletTemplate", &AutoShoot::bulletTemplate)
      .Field("firePoint", &AutoShoot::firePoint)
      .Field("totalSpread", &AutoShoot::totalSpread)
      .Operation("SetIntervalValue", &AutoShoot::SetIntervalValue)
      .Operation("SwitchProfile", &AutoShoot::SwitchProfile);
  r.Component<BulletMove>("BulletMove").Field("speed", &BulletMove::speed);
  // The speed field is listed once, under BulletMove, which Base names as the parent type.
  r.Component<MissileMove>("MissileMove")
      .Base<BulletMove>()
      .Field("rotateSpeed", &MissileMove::rotateSpeed)
      .Field("followDuration", &MissileMove::followDuration)
      .Field("isPlayer", &MissileMove::isPlayer);
  r.Component<WeaponStartData>("WeaponStartData")
      .Field("autoShootComponent", &WeaponStartData::autoShootComponent)
      .Field("weaponStatName", &WeaponStartData::weaponStatName);
  r.Component<ShootBurst>("ShootBurst")
      .Field("shootProfile", &ShootBurst::shootProfile)
      .Field("bulletTemplate", &ShootBurst::bulletTemplate)
      .Operation("Fire", &ShootBurst::Fire);
  // The gap settings are checked in WallShoot::OnEnable, so a bad value throws when the gun is
  // enabled. The wait and the wall count are not fields because each enable sets them afresh.
  r.Component<WallShoot>("WallShoot")
      .Field("shootProfile", &WallShoot::shootProfile)
      .Field("bulletTemplate", &WallShoot::bulletTemplate)
      .Field("spacing", &WallShoot::spacing)
      .Field("gapWidth", &WallShoot::gapWidth)
      .Field("gapSteps", &WallShoot::gapSteps);
}

}  // namespace starward

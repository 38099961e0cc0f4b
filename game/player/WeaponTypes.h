#pragma once

namespace sw {
class Registry;
}

namespace starward {

/// The guns, bullets and missiles: `AutoShoot`, `BulletMove`, `MissileMove`, `WeaponStartData`.
void RegisterWeaponTypes(sw::Registry& r);

}  // namespace starward

#include "game/player/AutoShoot.h"

#include <string>
#include <utility>

#include "engine/core/Errors.h"
#include "engine/math/MathHelpers.h"
#include "engine/math/Quat.h"
#include "engine/math/Vec3.h"
#include "game/player/BulletMove.h"
#include "game/pool/PoolingManager.h"

namespace starward {
namespace {

float FanAngle(float totalSpread, float spread, int32_t shot, int32_t amount) {
  const float i = static_cast<float>(shot);
  const float n = static_cast<float>(amount);
  return totalSpread * (i / n) - (totalSpread * 0.5f - spread / n);
}

}  // namespace

const ShootProfile& AutoShoot::CheckedProfile() const {
  if (!shootProfile) throw sw::EngineError("the gun has no shootProfile");
  return *shootProfile;
}

void AutoShoot::SetIntervalValue() {
  const ShootProfile& profile = CheckedProfile();
  interval = sw::WaitSeconds(profile.interval);
  rate = sw::WaitSeconds(profile.fireRate);
  totalSpread = profile.spread * static_cast<float>(profile.amount);
}

void AutoShoot::SwitchProfile(std::shared_ptr<ShootProfile> newProfile) {
  shootProfile = std::move(newProfile);
}

void AutoShoot::OnEnable() {
  SetIntervalValue();
  if (!firePoint) firePoint = &GetEntity();
  StartRoutine(ShootingSequence());
}

sw::Routine AutoShoot::ShootingSequence() {
  // The profile is read afresh at every use and the waits at every wait, so a profile or waits
  // put in while this runs take effect at the next shot or wait.
  co_await rate;
  for (;;) {
    for (int32_t i = 0; i < CheckedProfile().amount; ++i) {
      Shoot(FanAngle(totalSpread, CheckedProfile().spread, i, CheckedProfile().amount));
      if (CheckedProfile().fireRate > 0) co_await rate;
    }
    co_await interval;
  }
}

void AutoShoot::Shoot(float angle) {
  CheckedProfile();
  // Held for the shot: the bullet's enable handlers run in between and could switch profiles.
  const std::shared_ptr<ShootProfile> held = shootProfile;
  const ShootProfile& profile = *held;
  sw::Entity& point = *firePoint;
  PoolingManager& pool = BulletPool();
  sw::Entity* bullet = pool.UseObject(bulletTemplate, point.Position(), FlightHeading(point));
  // An exhausted pool that may not grow skips this shot; the burst goes on with the next one.
  if (!bullet) return;
  bullet->Rotate(sw::Vec3::Up(), angle);
  LaunchBullet(pool, *bullet, *bulletTemplate, profile);
}

}  // namespace starward

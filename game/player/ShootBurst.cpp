/*
 * Takes bullets from the pool one by one, turns each to its angle in the fan and hands it to
 * LaunchBullet, all within a single call.
 */
#include "game/player/ShootBurst.h"

#include "engine/core/Errors.h"
#include "engine/math/MathHelpers.h"
#include "engine/math/Quat.h"
#include "engine/math/Vec3.h"
#include "game/player/BulletMove.h"
#include "game/pool/PoolingManager.h"

namespace starward {

void ShootBurst::Fire() {
  if (!shootProfile) throw sw::EngineError("the burst has no shootProfile");
  PoolingManager& pool = BulletPool();
  // Held for the burst: a bullet's enable handlers run in between.
  const std::shared_ptr<ShootProfile> held = shootProfile;
  const ShootProfile& profile = *held;
  const sw::Entity& self = GetEntity();
  const sw::Quat heading = FlightHeading(self);
  // The fan's centre as an index, which can fall between two bullets: amount 4 gives 1.5, so a
  // spread of 10 turns them by -15, -5, 5 and 15 degrees.
  const float middle = static_cast<float>(profile.amount - 1) * 0.5f;
  for (int i = 0; i < profile.amount; ++i) {
    sw::Entity* bullet = pool.UseObject(bulletTemplate, self.Position(), heading);
    if (!bullet) continue;
    bullet->Rotate(sw::Vec3::Up(), (static_cast<float>(i) - middle) * profile.spread);
    LaunchBullet(pool, *bullet, *bulletTemplate, profile);
  }
}

}  // namespace starward

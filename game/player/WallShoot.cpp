/*
 * Checks the wall's shape on enable, then runs a routine that waits one interval, picks the next
 * gap and fires a row of pooled bullets around it. The checks must pass before the routine starts,
 * because the firing code does not test the gap list or the gap's width again.
 */
#include "game/player/WallShoot.h"

#include <string>

#include "engine/core/Errors.h"
#include "engine/math/MathHelpers.h"
#include "engine/math/Quat.h"
#include "engine/math/Vec3.h"
#include "game/player/BulletMove.h"
#include "game/pool/PoolingManager.h"

namespace starward {

int32_t WallShoot::GapStart(int64_t k) const {
  // The list repeats: with gapSteps {0, 3, 5}, walls 0 to 4 have their gaps at 0, 3, 5, 0 and 3.
  // An empty list would make this a division by zero, so OnEnable rejects it.
  return gapSteps[static_cast<size_t>(k % static_cast<int64_t>(gapSteps.size()))];
}

void WallShoot::OnEnable() {
  if (!shootProfile) throw sw::EngineError("the wall gun has no shootProfile");
  const int32_t slots = shootProfile->amount;
  if (slots < 1) throw sw::EngineError("a wall needs at least one slot (amount)");
  if (gapSteps.empty()) throw sw::EngineError("gapSteps is empty: a wall must leave a gap");
  if (gapWidth < 1 || gapWidth >= slots)
    throw sw::EngineError("gapWidth " + std::to_string(gapWidth) + " does not leave a gap in " +
                          std::to_string(slots) + " slots");
  // With 8 slots and gapWidth 2, starts 0 to 6 pass; 7 would need a ninth slot.
  for (int32_t start : gapSteps)
    if (start < 0 || start + gapWidth > slots)
      throw sw::EngineError("gap start " + std::to_string(start) + " does not fit in " +
                            std::to_string(slots) + " slots");
  interval = sw::WaitSeconds(shootProfile->interval);
  fired = 0;
  StartRoutine(Walls());
}

sw::Routine WallShoot::Walls() {
  for (;;) {
    co_await interval;
    FireWall(GapStart(fired++));
  }
}

void WallShoot::FireWall(int32_t gap) {
  PoolingManager& pool = BulletPool();
  const std::shared_ptr<ShootProfile> held = shootProfile;
  const ShootProfile& profile = *held;
  const sw::Entity& self = GetEntity();
  const sw::Quat heading = FlightHeading(self);
  const sw::Vec3 across = heading * sw::Vec3{1, 0, 0};
  // Centres the row on the entity: 5 slots give 2, so a spacing of 1 puts them at -2, -1, 0, 1 and
  // 2 along the heading's sideways axis.
  const float middle = static_cast<float>(profile.amount - 1) * 0.5f;
  for (int32_t i = 0; i < profile.amount; ++i) {
    if (i >= gap && i < gap + gapWidth) continue;
    const sw::Vec3 at = self.Position() + across * ((static_cast<float>(i) - middle) * spacing);
    sw::Entity* bullet = pool.UseObject(bulletTemplate, at, heading);
    if (!bullet) continue;
    LaunchBullet(pool, *bullet, *bulletTemplate, profile);
  }
}

}  // namespace starward

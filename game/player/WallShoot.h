#pragma once

// A gun that fires walls: every `interval` seconds of its profile, a row of
// the profile's `amount` slots across its heading, `spacing` units apart and
// centred on the entity, all flying along its heading (roll dropped) at the
// profile's speed. `gapWidth` neighbouring slots of each wall stay empty: the
// gap of wall k starts at slot gapSteps[k % size] (slot 0 is the one furthest
// towards the entity's -X), so a list of starts walks the gap across the
// field in the order the designer wrote. The first wall leaves one interval
// after enable; deactivation ends the walls.

#include <cstdint>
#include <memory>
#include <vector>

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

class WallShoot : public sw::Component {
 public:
  /// Checks the wall's shape and starts the walls. Throws `sw::EngineError` (and fires nothing)
  /// without a profile, with no slots, no gap starts, or a gap that does not fit in the row.
  void OnEnable() override;

  /// The first slot of wall `k`'s gap.
  int32_t GapStart(int64_t k) const;

 private:
  friend void RegisterWeaponTypes(sw::Registry& r);

  sw::Routine Walls();
  void FireWall(int32_t gap);

  // Scene data.
  std::shared_ptr<ShootProfile> shootProfile;  // speed, damage, interval, destroyRate, amount
  sw::Ref<sw::Entity> bulletTemplate;          // pooled, with a BulletMove
  float spacing = 1;                           // units between neighbouring slots
  int32_t gapWidth = 2;                        // empty slots in each wall
  std::vector<int32_t> gapSteps{0};            // first empty slot of each wall, in turn

  sw::WaitSeconds interval;  // built at enable from the profile
  int64_t fired = 0;         // walls fired since the last enable
};

}  // namespace starward

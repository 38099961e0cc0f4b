#pragma once

// A boss: one enemy built of parts, each part (and the hull on the boss's own
// entity) with a HealthSystem of its own, opened one after another by the
// parts' death lists. At every enable, which is its wave releasing it, the
// boss has arrived and `onArrive` runs; the level binds its warning and its
// health bar there. Its health is the sum over all its parts, so one bar
// spans the whole fight rather than one phase: a part that is dead, gone or
// inactive counts 0 of what is left, and the whole is the parts' full health
// as it was at the release. The wave that releases a boss keeps it in play until it dies
// (`EnemyWaves::keepUntilKilled`), and its death list opens the level's way
// to the finish.

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/EventList.h"

namespace starward {

class HealthSystem;

class BossFight : public sw::Component {
 public:
  // Scene data.
  std::string bossName;    // shown above its health bar
  sw::EventList onArrive;  // run at every enable (a release by its wave)

  void OnEnable() override;

  /// Health left over every part, never below 0 per part.
  float Health() const;
  /// Full health over every part, as their `maxHealth` read at the release.
  float MaxHealth() const { return fullHealth; }
  /// Whether the boss is in play: its entity active and some health left.
  bool Fighting() const;

 private:
  /// The HealthSystems of the boss's entity and everything below it, found at enable.
  std::vector<sw::Ref<HealthSystem>> parts;
  float fullHealth = 0;
};

}  // namespace starward

#pragma once

// A wave of enemies that follow one another along the same route.
//
// The wave entity's first child is the model enemy. At start the wave makes
// numWaves - 1 copies of it in place, all inactive, and then releases them one
// by one every intervalBetweenEnemy seconds: each release activates the enemy
// (its path walk and guns start in their enable handlers), marks it spawned so
// its death counts as a kill, and schedules its removal (deactivation)
// removeAfter seconds later, killed or not. A check at removeAfter seconds
// logs "Wave killed" when no enemy of the wave remains a child, else
// "Wave chain lost". Every copy is made at start and both waits are built
// once, so releases and removals are only activation changes. The copies'
// storage is built when the wave is created (as its level loads) and filled
// from the model at start, so that a wave starting mid-level allocates nothing.
//
// A wave that keeps its enemies until they are killed (a boss's) skips the
// removal of an enemy that is still alive then, and its kill check waits,
// a frame at a time, for the last of them to die.

#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Entity.h"
#include "engine/core/Routine.h"
#include "engine/core/World.h"

namespace starward {

class EnemyWaves : public sw::Component {
 public:
  int32_t numWaves = 1;               // enemies in the wave, the model included
  float intervalBetweenEnemy = 0.5f;  // seconds between two releases
  float removeAfter = 2;  // seconds from a release to its removal; also the check's delay
  /// An enemy still alive at its removal stays in play until it dies.
  bool keepUntilKilled = false;
  /// Kept for scene data that sets it; the kill check waits removeAfter.
  float checkKillCombo = 5;
  /// The wave's enemies in release order, the model first; filled at start.
  std::vector<sw::Ref<sw::Entity>> childs;

  /// Builds the storage of the copies that start will make.
  void OnCreate() override;
  /// Reads the two times, builds the wave and starts the releases and the
  /// kill check. Throws `sw::EngineError` when the entity has no child.
  void OnStart() override;

 private:
  void Init();
  sw::Routine StartWaves();
  sw::Routine DisableChild(sw::Ref<sw::Entity> obj);
  sw::Routine Checkcombo();
  /// Whether the enemy is in play with health left.
  static bool Alive(const sw::Entity& enemy);

  sw::Ref<sw::Entity> mainChild;
  sw::WaitSeconds interval;
  sw::WaitSeconds disableAfter;
  // Copies of the model made at creation, used up by Init.
  std::vector<sw::World::PreparedCopy> prepared_;
};

}  // namespace starward

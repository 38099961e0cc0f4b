#pragma once

// Carries out an entity's death, in this order: the spawners leave their
// copies behind, the death event list runs, the entity is sent away (through
// the pool or destroyed, at once or after `destroyAfter`), and its own
// colliders are turned off, so no further bullet, laser or shield can strike
// it while it lingers.

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/EventList.h"

namespace sw {
class Collider;
}

namespace starward {

class CreateObject;

class DeathSystem : public sw::Component {
 public:
  bool destroy = true;     // remove the entity at death
  bool backToPool = true;  // remove it by deactivation through the pool; false: destroy it
  float destroyAfter = 0;  // seconds of game time between the death and the removal
  std::vector<sw::Ref<CreateObject>> spawnObjects;  // run at death, in order
  sw::EventList onDeathEvent;

  void OnPrepare() override;
  void OnCreate() override;
  void OnStart() override;

  void Death();

 private:
  /// The colliders of this entity itself (not its children), found at start.
  std::vector<sw::Ref<sw::Collider>> colliders;
  /// The start's search, its room kept; with `colliders`' reserved when the entity is made or
  /// prepared (a pool's or a wave's copies, at load), a first release allocates nothing.
  std::vector<sw::Collider*> found_;
};

}  // namespace starward

#pragma once

// A homing bullet. Each time the pool hands it out, a follow routine turns it
// towards its target for `followDuration` seconds, one turn step per physics
// step length of game time: each step slerps the missile's rotation towards
// the direction of the target by rotateSpeed x step of the remaining angle,
// then sets the velocity along the new heading. The steps are counted by
// taking the step length off the time left, in 32-bit floats, while it is
// above 0 (1 s at 0.02 s gives 51 steps), so their number does not depend on
// the frame rate. Afterwards the bullet's own flight carries it straight on.
//
// The ship's missiles (`isPlayer`) aim at the nearest live enemy, chosen at
// every firing just after the routine's first step, so that step still turns
// towards the previous firing's target. Enemies' missiles aim at the ship,
// found once at start and kept for every later firing.

#include <vector>

#include "engine/core/Entity.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "game/player/BulletMove.h"

namespace starward {

class MissileMove : public BulletMove {
 public:
  /// Fraction of the remaining angle turned per second of homing (scene data).
  float rotateSpeed = 3;
  /// Seconds of homing after each firing (scene data); 0 or less: no homing.
  float followDuration = 1;
  /// Set on the ship's missile template (aims at enemies), clear on enemies' (aims at the ship).
  bool isPlayer = false;

  /// Caches the rigid body and the one-step wait; this replaces BulletMove's start.
  void OnCreate() override;
  /// An enemy's missile takes the ship ("Player") as its target for good, when there is one.
  void OnStart() override;
  /// Starts the follow routine, then (ship's missile) aims at the nearest enemy, if any.
  void OnEnable() override;

  /// What the missile follows; missing when none. Kept from one firing to the next.
  sw::Entity* Target() const { return target.Get(); }

 private:
  sw::Routine StartFollow(float followDuration);
  /// The nearest of `enemies` (active entities tagged "Enemy"); call only when it holds one.
  sw::Entity* FindEnemy(const std::vector<sw::Entity*>& enemies) const;

  // A deactivated target still counts (it is followed to where it vanished); a destroyed one not.
  sw::Ref<sw::Entity> target;
  sw::WaitSeconds physicsTimeStep;  // one physics step length, taken at creation
};

}  // namespace starward

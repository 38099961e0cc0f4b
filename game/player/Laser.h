#pragma once

// A beam fired from the ship that damages each enemy entering it, and then
// burns those that stay in it: every `burnInterval` seconds of game time each
// enemy still in the beam takes `burnDamage` x `burnInterval`, so a longer hold
// does more to whatever it holds. Its size is
// its entity's local scale and its reach the entity's trigger collider, enabled
// only while a firing runs. A firing, one at a time:
//   grow   from scale 0, each frame easing `animSpeed` x the scaled frame time
//          of the way to 1 while the squared length of the scale is below 1,
//          then full size at once (a uniform scale eases to about 0.58 and
//          jumps, since the full scale's squared length is 3);
//   hold   `laserDuration` seconds of game time;
//   shrink the same easing towards 0, from the frame the hold ends, until the
//          squared length is 0.01 or less;
//   end    effect stopped, scale 0, collider disabled.

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"

namespace sw {
class Collider;
class ParticleEffect;
}  // namespace sw

namespace starward {

class Laser : public sw::Component {
 public:
  /// Seconds the beam holds at full size; replaced at start by the current "Laser" upgrade
  /// level's value (scene data until then).
  float laserDuration = 3;
  /// Fraction of the remaining way to full or no size eased per second of scaled frame time
  /// (scene data).
  float animSpeed = 2;
  /// Damage per second of game time to each enemy that stays in the beam (scene data; 0 hits
  /// only as an enemy enters).
  float burnDamage = 0;
  /// Game seconds between two burns (scene data).
  float burnInterval = 0.25f;
  /// Played while the beam is fired (scene data); a beam without one still fires.
  sw::Ref<sw::ParticleEffect> burstFX;

  /// Fires the beam unless a firing runs already; then it does nothing.
  void ShootLaser();
  /// Whether a firing runs.
  bool IsFiring() const { return laserFired; }

  /// Turns the collider off (the scale stays as authored), then reads the hold from the stats
  /// store.
  void OnStart() override;
  /// The L key fires the beam, for testing; the power-up panel counts no use for it.
  void OnFrame() override;
  void OnTriggerEnter(sw::Collider& other) override;
  void OnTriggerExit(sw::Collider& other) override;
  /// A deactivated entity ends its firing without the last step; the firing is ended here
  /// instead, so that the laser can be fired again once it is back.
  void OnDisable() override;

 private:
  sw::Routine FireLaser();
  sw::Routine Burn();
  void EndFiring();

  bool laserFired = false;     // a firing runs; further requests are ignored
  sw::WaitSeconds laserDelay;  // the hold, built at start
  sw::Ref<sw::Collider> col;   // the entity's own trigger, cached at start
  // The enemy colliders in the beam, in the order they entered; checked handles, as a burn's
  // kill may end colliders listed after it. Reserved at start.
  std::vector<sw::Ref<sw::Collider>> inBeam;
  std::vector<sw::Ref<sw::Collider>> burning;  // a copy walked by one burn
  sw::WaitSeconds burnWait;
};

}  // namespace starward

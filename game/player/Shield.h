#pragma once

// A bubble around the ship that destroys enemies and enemy bullets touching it.
// Its size is its entity's local scale and its reach the entity's trigger
// collider, which is enabled only while an engagement runs:
//   grow   each frame while 0.5 s of scaled frame time have not passed, the
//          scale eases 10 % of the way to 1 (so the sizes reached depend on the
//          frame rate: about 0.96 at 60 frames per second);
//   hold   `shieldDuration` seconds of game time;
//   shrink the same easing towards 0 for 0.5 s, from the frame the hold ends;
//   off    scale 0, collider disabled.
// Engagements may overlap; each eases the scale towards its own target and the
// first to end switches the shield off for all of them.

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Entity.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"

namespace sw {
class Collider;
}

namespace starward {

class PowerUpMenu;

class Shield : public sw::Component {
 public:
  /// Seconds the shield holds at full size; replaced at start by the current "Shield" upgrade
  /// level's value (scene data until then).
  float shieldDuration = 0;
  /// Template of the effect shown where something touches the shield; must be a template the
  /// pool lists (scene data).
  sw::Ref<sw::Entity> hitEffect;

  /// Starts an engagement, for scene event lists.
  void ShieldUp();

  /// Hides the shield (scale 0, collider off), then reads the hold from the stats store.
  void OnStart() override;
  /// The S key engages the shield, for testing; the power-up panel counts no use for it.
  void OnFrame() override;
  void OnTriggerEnter(sw::Collider& other) override;
  /// A deactivated entity ends its engagements without their last step; the shield is
  /// switched off here instead, so that it does not come back engaged for good.
  void OnDisable() override;

 private:
  friend class PowerUpMenu;  // the panel starts the routine itself, as ShieldUp does

  sw::Routine EngageShield();

  sw::WaitSeconds shieldDelay;  // the hold, built at start
  sw::Ref<sw::Collider> col;    // the entity's own trigger, cached at start
};

}  // namespace starward

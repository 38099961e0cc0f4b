#pragma once

// A short buzz of the device when the ship is struck: each frame it compares
// its HealthSystem's health with the last frame's, and on a drop asks the
// platform's vibration motor for `seconds` at `strength`, if the player has
// vibration on in the settings and the device has a motor. A rise in health
// (the ship back at full health for a new level) is taken without a buzz.

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace starward {

class HealthSystem;

class VibrateOnHit : public sw::Component {
 public:
  /// Real seconds a buzz lasts.
  float seconds = 0.06f;
  /// Motor strength, 0 to 1.
  float strength = 0.7f;

  void OnStart() override;
  void OnFrame() override;

 private:
  sw::Ref<HealthSystem> health;  // the entity's own, found at start; may be absent
  float lastHealth = 0;
};

}  // namespace starward

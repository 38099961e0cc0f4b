#pragma once

// An enemy that rams the ship: at its first contact with the entity tagged
// "Player" the ship takes `damageValue` and the rammer 500, both hit effects
// placed on the ship's bounds. Later contacts are ignored for the rest of the
// component's life.

#include <cstdint>

#include "engine/core/Component.h"

namespace starward {

class DamagePlayer : public sw::Component {
 public:
  int32_t damageValue = 0;  // damage dealt to the ship on contact

  /// What the rammer takes itself at contact.
  static constexpr float kSelfDamage = 500;

  void OnTriggerEnter(sw::Collider& other) override;

 private:
  bool destroyed = false;  // set at the first contact; never cleared
};

}  // namespace starward

#pragma once

// A plate that stops the ship's shots: a bullet or missile (tag "Bullet")
// entering this entity's trigger volume goes back to the pool at once, with a
// pooled hit effect on the plate for one second, and hurts nothing. The plate
// is not an enemy (no HealthSystem, never tagged "Enemy"), so the laser, the
// shield and the bomb, which look for enemies, pass it by. Put on a child in
// front of an enemy's body, it makes the player come at the body from the side.

#include "engine/core/Component.h"
#include "engine/core/Entity.h"
#include "engine/core/Object.h"

namespace starward {

class BulletShield : public sw::Component {
 public:
  /// Scene data: the effect shown where a shot strikes; must be a template the pool lists.
  sw::Ref<sw::Entity> hitEffect;

  /// Throws `sw::EngineError` when there is no pool; the shot then flies on.
  void OnTriggerEnter(sw::Collider& other) override;
};

}  // namespace starward

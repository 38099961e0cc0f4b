#pragma once

// Health of the ship and of every enemy, and the hits that lower it.
//
// A hit comes from a bullet entering the trigger volume (tagged "Bullet" for
// an enemy, "EnemyBullet" for the ship; its name carries the damage, see
// DamageText.h), from a rammer, or from a direct TakeDamage call. Every hit
// shows a pooled hit effect on the bounds of the collider that delivered it,
// facing away from this entity's centre, for one second. At zero health or
// below the entity's DeathSystem runs, and a spawned enemy counts as a kill
// worth randomInt(minScore, maxScore) and is retagged "Untagged" so that
// nothing looking for "Enemy" finds it again.

#include <cstdint>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Entity.h"

namespace sw {
class Collider;
}

namespace starward {

class DeathSystem;

class HealthSystem : public sw::Component {
 public:
  /// Full health. On the ship it is replaced at every enable by the stats store's "Health" value.
  float maxHealth = 10;
  /// Template of the effect shown at each hit; must be a template the pool lists.
  sw::Ref<sw::Entity> hitEffect;
  /// Optional bar whose local X scale shows the fraction of health left; its
  /// parent is hidden at death.
  sw::Ref<sw::Entity> healthBar;
  bool isEnemy = true;  // false on the ship
  /// Released into play (by a wave or an Activator); only a spawned enemy's death counts as a kill.
  bool isSpawned = false;
  int32_t minScore = 25;  // lowest kill score
  int32_t maxScore = 50;  // kill scores stay below this

  void OnEnable() override;
  void OnStart() override;
  void OnTriggerEnter(sw::Collider& other) override;

  /// Applies one hit of `damage`. `other` only places the hit effect and need
  /// not belong to the attacker. Throws `sw::EngineError` when `hitEffect` is
  /// unset or not pooled; the hit then does nothing.
  void TakeDamage(float damage, sw::Collider& other);
  /// Runs the death when health is zero or below. Each call at zero runs it
  /// again, a kill included, which is why a death turns the colliders off.
  void CheckHealth();
  /// Gives back `amount` of health, up to the maximum, and shows it; a destroyed one stays
  /// destroyed. Bound in scene data (a rescue repairs the ship).
  void Heal(float amount);

  float CurrentHealth() const { return currentHealth; }

 private:
  void UpdateUI();

  sw::Ref<DeathSystem> deathScript;  // the entity's own, found at start; may be absent
  float currentHealth = 0;
  std::string tagName = "Bullet";  // tag of the entities whose entry hurts this one
};

}  // namespace starward

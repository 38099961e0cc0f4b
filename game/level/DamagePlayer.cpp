/*
 * Trades damage once between a rammer and the ship by calling TakeDamage on both health
 * components.
 */
#include "game/level/DamagePlayer.h"

#include "engine/core/Entity.h"
#include "engine/core/Errors.h"
#include "engine/physics/Collider.h"
#include "game/level/HealthSystem.h"

namespace starward {
namespace {

HealthSystem& HealthOf(sw::Entity& e) {
  auto* health = e.GetComponent<HealthSystem>();
  if (!health) throw sw::EngineError("'" + e.Path() + "' has no HealthSystem");
  return *health;
}

}  // namespace

void DamagePlayer::OnTriggerEnter(sw::Collider& other) {
  sw::Entity& ship = other.GetEntity();
  if (destroyed || !ship.CompareTag("Player")) return;
  HealthOf(ship).TakeDamage(static_cast<float>(damageValue), other);
  HealthOf(GetEntity()).TakeDamage(kSelfDamage, other);
  // Set only after both hits went through; if either throws, the flag stays clear and a later
  // contact is handled again.
  destroyed = true;
}

}  // namespace starward

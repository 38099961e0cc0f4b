/*
 * Routes trigger contacts to event lists by the other entity's tag, and offers a separate call
 * that turns this entity into a live enemy.
 */
#include "game/level/Activator.h"

#include "engine/core/Entity.h"
#include "engine/core/Errors.h"
#include "engine/physics/Collider.h"
#include "game/level/HealthSystem.h"

namespace starward {

void Activator::OnTriggerEnter(sw::Collider& other) {
  if (other.GetEntity().CompareTag("Activator")) onEnterScreen.Invoke();
}

void Activator::OnTriggerExit(sw::Collider& other) {
  if (other.GetEntity().CompareTag("Deactivator")) onExitScreen.Invoke();
}

void Activator::ActivateEnemy() {
  sw::Entity& self = GetEntity();
  self.SetTag("Enemy");
  auto* health = self.GetComponent<HealthSystem>();
  if (!health) throw sw::EngineError("'" + self.Path() + "' has no HealthSystem to activate");
  // HealthSystem counts an enemy's death as a kill only when this is set.
  health->isSpawned = true;
}

}  // namespace starward

/*
 * Runs an entity's death as a fixed sequence of spawners, listeners, removal and collider
 * shutdown, using the collider list gathered at start.
 */
#include "game/level/DeathSystem.h"

#include "engine/core/Entity.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "game/level/CreateObject.h"
#include "game/pool/PoolingManager.h"

namespace starward {

void DeathSystem::OnStart() {
  std::vector<sw::Collider*> found;
  GetEntity().GetComponents(found);
  colliders.assign(found.begin(), found.end());
}

void DeathSystem::Death() {
  for (const sw::Ref<CreateObject>& spawner : spawnObjects) spawner->Create();
  onDeathEvent.Invoke();
  if (destroy) {
    if (backToPool)
      PoolingManager::instance->ReturnObject(&GetEntity(), destroyAfter);
    else
      GetWorld().Destroy(GetEntity(), destroyAfter);
  }
  // Runs even when `destroy` is false; colliders that no longer exist are skipped, and nothing
  // here turns the others back on.
  for (const sw::Ref<sw::Collider>& c : colliders)
    if (sw::Collider* collider = c.Get()) collider->SetEnabled(false);
}

}  // namespace starward

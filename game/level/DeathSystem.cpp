/*
 * Gathers the entity's own colliders at start, so that Death can switch them off after running the
 * spawners and events and requesting the removal.
 */
#include "game/level/DeathSystem.h"

#include "engine/core/Entity.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "game/level/CreateObject.h"
#include "game/pool/PoolingManager.h"

namespace starward {

void DeathSystem::OnPrepare() {
  OnCreate();
}

void DeathSystem::OnCreate() {
  found_.clear();
  GetEntity().GetComponents(found_);
  // This search only measures: it sizes both vectors and keeps no pointers, so running it twice is
  // harmless.
  colliders.reserve(found_.size());
  found_.clear();
}

void DeathSystem::OnStart() {
  found_.clear();
  GetEntity().GetComponents(found_);
  // Held as references, so a collider gone by the time of death is skipped.
  colliders.assign(found_.begin(), found_.end());
  found_.clear();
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
  for (const sw::Ref<sw::Collider>& c : colliders)
    if (sw::Collider* collider = c.Get()) collider->SetEnabled(false);
}

}  // namespace starward

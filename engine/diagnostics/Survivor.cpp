/*
 * Searches every root of the persistent scene for another survivor with the same key before
 * keeping its own entity.
 */
#include "engine/diagnostics/Survivor.h"

#include <vector>

#include "engine/core/Entity.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"

namespace sw {

void Survivor::OnCreate() {
  World& world = GetWorld();
  Scene& kept = world.PersistentScene();
  for (size_t i = 0; i < kept.RootCount(); ++i) {
    std::vector<Survivor*> found;
    kept.Root(i)->GetComponentsInChildren(found, true);
    // Comparing with `this` stops a component already under a persistent root from counting as its
    // own duplicate.
    for (Survivor* s : found)
      if (s != this && s->key == key) {
        world.Destroy(GetEntity());
        return;
      }
  }
  world.KeepAcrossScenes(GetEntity());
}

}  // namespace sw

/*
 * Instantiates the prefab and appends a count raised beforehand, so a first copy named "Box"
 * becomes "Box 1".
 */
#include "engine/diagnostics/Spawner.h"

#include "engine/core/Entity.h"
#include "engine/core/World.h"

namespace sw {

void Spawner::Spawn() {
  Entity& copy = GetWorld().Instantiate(*prefab, GetEntity().Position() + offset,
                                        prefab->LocalRotation(), parent.Get());
  copy.SetName(copy.Name() + " " + std::to_string(++spawned));
}

}  // namespace sw

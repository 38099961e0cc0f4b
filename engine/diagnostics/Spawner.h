#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/math/Vec3.h"

namespace sw {

class Entity;

/// Makes copies of a template (or any entity) when told to, at its own
/// position plus `offset`, under `parent` when one is set.
class Spawner : public Component {
 public:
  /// Bound by event lists: makes one copy.
  void Spawn();

  Ref<Entity> prefab;
  Ref<Entity> parent;
  Vec3 offset;
  /// How many copies it has made; shown in state dumps.
  int32_t spawned = 0;
};

}  // namespace sw

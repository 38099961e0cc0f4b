#pragma once

// Spawns pooled copies of a template at this entity's position flattened onto
// the ground plane (height 0), all at the same point with no rotation; what a
// DeathSystem uses to leave things behind.

#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Entity.h"
#include "engine/math/Vec3.h"

namespace starward {

class CreateObject : public sw::Component {
 public:
  /// What to spawn; must be a template the pool lists.
  sw::Ref<sw::Entity> objectToCreate;
  int32_t createAmount = 1;  // copies per Create; none below 1
  // "Auto-Destroy Properties"
  bool autoDestroy = false;  // give each copy back to the pool after timeToDestroy
  float timeToDestroy = 0;   // seconds of game time; 0: at once

  /// Requests `createAmount` copies; a copy the pool cannot give is skipped.
  /// Throws `sw::EngineError` when `objectToCreate` is unset or not pooled.
  void Create();

 private:
  sw::Vec3 position;  // the spawn point of the latest Create
};

}  // namespace starward

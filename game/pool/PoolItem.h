#pragma once

#include <cstdint>

#include "engine/core/Entity.h"
#include "engine/core/Object.h"

namespace starward {

/// One pool of the pool manager, as scene data lists it.
struct PoolItem {
  /// The template to copy. Callers ask for copies by passing this very entity.
  sw::Ref<sw::Entity> poolObject;
  /// Copies made when the scene loads; at least 1 for a usable pool.
  int32_t poolAmount = 0;
  /// Whether a request may make one more copy when the next copy is still in use.
  bool growable = false;
};

}  // namespace starward

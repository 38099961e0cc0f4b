#pragma once

#include "engine/core/Component.h"
#include "engine/math/Vec3.h"

namespace sw {

/// Moves its entity at a constant world velocity (units per second of game
/// time), each frame or, with `inPhysicsStep`, each physics step.
class Mover : public Component {
 public:
  void OnFrame() override;
  void OnPhysicsStep() override;

  Vec3 velocity;
  bool inPhysicsStep = false;
};

}  // namespace sw

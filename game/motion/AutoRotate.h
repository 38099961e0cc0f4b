#pragma once

// Turns an entity about its own axes: either a continuous spin, or one turn by
// a fixed set of Euler angles at a set angular speed.

#include "engine/core/Component.h"
#include "engine/core/Routine.h"
#include "engine/math/Vec3.h"

namespace starward {

class AutoRotate : public sw::Component {
 public:
  // Scene data; the editor heads the first group "Continuous Rotation" and the
  // second "Targeted rotation".
  /// Continuous: degrees per second about the entity's own X, Y and Z axes.
  sw::Vec3 rotateSpeed;
  /// True: spin continuously (clearing it later ends the spin); false: one targeted turn.
  bool endless = false;
  /// Start rotating at start.
  bool onStart = false;
  /// Targeted: Euler angles in degrees added to the current local rotation's angles.
  sw::Vec3 angleRotaion;
  /// Targeted: degrees per second.
  float speed = 0;

  /// Starts the rotation; one already running goes on beside it.
  void StartRotate();
  sw::Routine DoRotate();

  void OnStart() override;
  void OnDisable() override;
};

}  // namespace starward

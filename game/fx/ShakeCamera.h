#pragma once

// Shakes the main camera's picture (through its CameraShake) when this entity
// becomes active, or when its `Shake` operation is called: put it on a big
// explosion's template and every blast that size jolts the view, however it
// was set off. Without a main camera or a CameraShake on it, nothing happens.

#include "engine/core/Component.h"

namespace starward {

class ShakeCamera : public sw::Component {
 public:
  /// Strongest offset of the picture, world units.
  float amplitude = 0.25f;
  bool shakeOnEnable = true;

  /// Shakes the main camera now, for scene event lists.
  void Shake();

  void OnEnable() override;
};

}  // namespace starward

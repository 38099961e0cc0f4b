#pragma once

// Follows the ship sideways: each late frame the camera's local x eases
// towards the ship's local x, clamped to [minX, maxX], by `speed` x the
// scaled frame time of the remaining way. Its y and z stay as authored.

#include "engine/core/Component.h"
#include "engine/core/Entity.h"
#include "engine/core/Object.h"
#include "engine/math/Vec3.h"

namespace starward {

class CameraScript : public sw::Component {
 public:
  /// The ship to follow (scene data); when empty or destroyed the camera stays put.
  sw::Ref<sw::Entity> player;
  /// Bounds of the camera's local x, in its parent's units (scene data).
  float minX = 0;
  float maxX = 0;
  /// Fraction of the remaining way covered per second of scaled frame time (scene data).
  float speed = 2;

  void OnLateFrame() override;

 private:
  sw::Vec3 position;  // the local position being approached
};

}  // namespace starward

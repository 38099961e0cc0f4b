#pragma once

// A short shake of the picture on big hits and deaths. It sits on the camera
// and moves only the camera's `pictureOffset`, never its entity, so the
// camera's own follow logic and touch steering are untouched. The offset is
// two sines of unrelated frequencies under a falloff that reaches zero at the
// end of the shake, so runs are repeatable and the picture settles exactly
// where it was. A shake called during another keeps the stronger of the two
// (capped at `maxAmplitude`) and restarts the falloff. It runs in real frame
// time: bullet time slows the game, not the jolt. With a `CameraScript` on
// the same entity, the picture never looks past that script's [minX, maxX].
// With the player's reduced-shake setting on, every shake is scaled by
// `reducedScale`.

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace sw {
class Camera;
}

namespace starward {

class CameraShake : public sw::Component {
 public:
  /// Seconds a shake lasts.
  float duration = 0.35f;
  /// Oscillations per second of the sideways sine; the other runs 1.37 times faster.
  float frequency = 22;
  /// The strongest offset, world units, whatever shakes pile up.
  float maxAmplitude = 0.6f;
  /// What a shake's strength is multiplied by while the player asks for reduced shake.
  float reducedScale = 0.2f;

  /// Starts a shake moving the picture up to `amplitude` world units, for scene event lists.
  void Shake(float amplitude);

  /// The offset now applied, camera space.
  float CurrentStrength() const;

  void OnStart() override;
  void OnLateFrame() override;
  void OnDisable() override;

 private:
  sw::Ref<sw::Camera> camera;  // the entity's own, found at start
  float amplitude = 0;         // of the running shake; 0 when none runs
  float elapsed = 0;           // real seconds since it started
};

}  // namespace starward

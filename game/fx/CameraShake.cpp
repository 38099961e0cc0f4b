/*
 * Shake sets an amplitude and restarts the clock; OnLateFrame advances the clock and writes the
 * camera's offset until the strength runs out. Both go through CurrentStrength, so a new shake is
 * weighed against what is really left of the old one.
 */
#include "game/fx/CameraShake.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/core/Entity.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "game/player/CameraScript.h"
#include "game/progress/Settings.h"

namespace starward {

void CameraShake::OnStart() {
  camera = GetEntity().GetComponent<sw::Camera>();
}

void CameraShake::Shake(float strength) {
  if (Settings::Of(GetWorld()).reducedShake) strength *= reducedScale;
  if (!(strength > 0)) return;  // NaN and non-positive strengths shake nothing
  const float left = CurrentStrength();
  // A shake of 0.5 at half its duration has 0.5 * 0.5 * 0.5 = 0.125 left, so a new one of 0.1
  // starts from 0.125.
  amplitude = std::min(std::max(strength, left), maxAmplitude);
  elapsed = 0;
}

float CameraShake::CurrentStrength() const {
  if (amplitude <= 0 || !(duration > 0) || elapsed >= duration) return 0;
  const float fade = 1 - elapsed / duration;
  return amplitude * fade * fade;
}

void CameraShake::OnLateFrame() {
  sw::Camera* cam = camera.Get();
  if (!cam || amplitude <= 0) return;
  elapsed += Time().unscaledDeltaTime;
  const float strength = CurrentStrength();
  if (strength <= 0) {
    amplitude = 0;
    cam->pictureOffset = {};
    return;
  }
  const float w = 2 * std::numbers::pi_v<float> * frequency * elapsed;
  sw::Vec3 offset{strength * std::sin(w), strength * std::sin(1.37f * w + 1.0f), 0};
  if (const auto* follow = GetEntity().GetComponent<CameraScript>()) {
    // The camera looks straight down, so its right is its parent's +X.
    const float x = GetEntity().LocalPosition().x;
    // With maxX 3 and the camera at 2.9, at most 0.1 is allowed to the right. Zero is always
    // within the bounds, which keeps them in order for clamp.
    offset.x =
        std::clamp(offset.x, std::min(0.0f, follow->minX - x), std::max(0.0f, follow->maxX - x));
  }
  cam->pictureOffset = offset;
}

void CameraShake::OnDisable() {
  amplitude = 0;
  if (sw::Camera* cam = camera.Get()) cam->pictureOffset = {};
}

}  // namespace starward

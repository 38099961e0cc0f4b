/*
 * Passes its amplitude to the CameraShake on the main camera, looked up at each call so that a
 * change of main camera is followed.
 */
#include "game/fx/ShakeCamera.h"

#include "engine/core/Entity.h"
#include "engine/render/Camera.h"
#include "game/fx/CameraShake.h"

namespace starward {

void ShakeCamera::Shake() {
  sw::Camera* camera = sw::Camera::Main(GetWorld());
  if (!camera) return;
  if (auto* shake = camera->GetEntity().GetComponent<CameraShake>()) shake->Shake(amplitude);
}

void ShakeCamera::OnEnable() {
  if (shakeOnEnable) Shake();
}

}  // namespace starward

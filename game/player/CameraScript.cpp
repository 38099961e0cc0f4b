#include "game/player/CameraScript.h"

#include "engine/core/Time.h"
#include "engine/math/MathHelpers.h"

namespace starward {

void CameraScript::OnLateFrame() {
  sw::Entity* ship = player.Get();
  if (!ship) return;
  sw::Entity& self = GetEntity();
  // Both sides in their own parents' coordinates, as the scene lays them out.
  position = self.LocalPosition();
  position.x = sw::Clamp(ship->LocalPosition().x, minX, maxX);
  self.SetLocalPosition(sw::lerpClamped(self.LocalPosition(), position, speed * Time().deltaTime));
}

}  // namespace starward

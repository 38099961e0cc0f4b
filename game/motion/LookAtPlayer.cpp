#include "game/motion/LookAtPlayer.h"

#include "engine/core/Entity.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/math/MathHelpers.h"

namespace starward {

void LookAtPlayer::OnStart() {
  player.Reset(GetWorld().FindWithTag("Player"));
}

void LookAtPlayer::OnFrame() {
  const sw::Entity* ship = player.Get();
  if (!ship) return;
  sw::Entity& entity = GetEntity();
  lookDir = ship->Position() - entity.Position();
  lookDir.y = 0;
  // Straight above or below, the direction is zero and the target is the identity.
  entity.SetRotation(sw::slerpClamped(entity.Rotation(), sw::rotationLookingAlong(lookDir),
                                      rotateSpeed * Time().deltaTime));
}

}  // namespace starward

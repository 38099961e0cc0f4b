/*
 * Polls the panel's laser once per late frame and plays a sound on the change from firing to not
 * firing.
 */
#include "game/player/PowerUpReady.h"

#include "engine/core/Entity.h"
#include "game/player/Laser.h"
#include "game/player/PowerUpMenu.h"

namespace starward {

void PowerUpReady::OnCreate() {
  source = GetComponent<sw::AudioSource>();
}

void PowerUpReady::OnLateFrame() {
  const PowerUpMenu* menu = powerUpMenu.Get();
  const Laser* laser = menu ? menu->laser.Get() : nullptr;
  const bool firing = laser && laser->IsFiring();
  const bool ended = laserWasFiring && !firing;
  // Updated even when no sound follows, so an end that passed silently is not announced later.
  laserWasFiring = firing;
  if (ended && menu->IsActiveAndEnabled() && menu->laserAmount > 0 && readySound)
    source->PlayOneShot(readySound);
}

}  // namespace starward

/*
 * Binds scene-data names to members of the shield, laser, bomb, their panel and the ready sound.
 * Fields are values or references the scene fills in, while operations are methods an event list
 * can call. The names are separate string literals, so renaming a C++ member does not rename its
 * scene entry.
 */
#include "game/player/PowerUpTypes.h"

#include "engine/render/ParticleEffect.h"
#include "engine/scene/Registry.h"
#include "engine/widgets/Button.h"
#include "engine/widgets/TextLabel.h"
#include "game/player/Laser.h"
#include "game/player/MegaBomb.h"
#include "game/player/PowerUpMenu.h"
#include "game/player/PowerUpReady.h"
#include "game/player/Shield.h"

namespace starward {

void RegisterPowerUpTypes(sw::Registry& r) {
  // The scene's shieldDuration holds only until Shield::OnStart replaces it from the upgrade row.
  // ShieldUp starts an engagement without spending one of the panel's uses.
  r.Component<Shield>("Shield")
      .Field("shieldDuration", &Shield::shieldDuration)
      .Field("hitEffect", &Shield::hitEffect)
      .Operation("ShieldUp", &Shield::ShieldUp);
  r.Component<Laser>("Laser")
      .Field("laserDuration", &Laser::laserDuration)
      .Field("animSpeed", &Laser::animSpeed)
      .Field("burnDamage", &Laser::burnDamage)
      .Field("burnInterval", &Laser::burnInterval)
      .Field("burstFX", &Laser::burstFX)
      .Operation("ShootLaser", &Laser::ShootLaser);
  r.Component<MegaBomb>("MegaBomb")
      .Field("radius", &MegaBomb::radius)
      .Field("damage", &MegaBomb::damage)
      .Field("clearsBullets", &MegaBomb::clearsBullets)
      .Field("mbFX", &MegaBomb::mbFX)
      .Operation("DeployBomb", &MegaBomb::DeployBomb);
  // The amounts are starting values, to which OnStart adds the extra uses: shieldAmount 3 with
  // extraUseLevels {3, 5} and "Shield" at level 4 gives 4 uses. No operations are listed because
  // the panel adds its own click listeners.
  r.Component<PowerUpMenu>("PowerUpMenu")
      .Field("shieldButton", &PowerUpMenu::shieldButton)
      .Field("laserButton", &PowerUpMenu::laserButton)
      .Field("megaBombButton", &PowerUpMenu::megaBombButton)
      .Field("shieldText", &PowerUpMenu::shieldText)
      .Field("laserText", &PowerUpMenu::laserText)
      .Field("megaBombText", &PowerUpMenu::megaBombText)
      .Field("shieldAmount", &PowerUpMenu::shieldAmount)
      .Field("laserAmount", &PowerUpMenu::laserAmount)
      .Field("megaBombAmount", &PowerUpMenu::megaBombAmount)
      .Field("extraUseLevels", &PowerUpMenu::extraUseLevels)
      .Field("shield", &PowerUpMenu::shield)
      .Field("laser", &PowerUpMenu::laser)
      .Field("megaBomb", &PowerUpMenu::megaBomb);
  r.Component<PowerUpReady>("PowerUpReady")
      .Field("powerUpMenu", &PowerUpReady::powerUpMenu)
      .Field("readySound", &PowerUpReady::readySound);
}

}  // namespace starward

#include "game/player/PowerUpMenu.h"

#include <string>

#include "engine/core/Entity.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/widgets/Button.h"
#include "engine/widgets/TextLabel.h"
#include "game/player/Laser.h"
#include "game/player/MegaBomb.h"
#include "game/player/Shield.h"

namespace starward {
namespace {

std::string Label(char letter, int32_t uses) {
  return letter + std::to_string(uses);
}

// Counts one use of a power-up that has just been fired.
void Spend(int32_t& uses, char letter, const sw::Ref<sw::TextLabel>& text,
           const sw::Ref<sw::Button>& button) {
  uses -= 1;
  text->text = Label(letter, uses);
  // Only the use that empties the count turns the button off: a scene value of 0 leaves it
  // interactable, and its clicks then do nothing.
  if (uses == 0) button->interactable = false;
}

}  // namespace

void PowerUpMenu::OnStart() {
  shieldText->text = Label('S', shieldAmount);
  laserText->text = Label('L', laserAmount);
  megaBombText->text = Label('M', megaBombAmount);
  // The buttons may outlive the panel: a listener of a panel that is gone does nothing.
  const sw::Ref<PowerUpMenu> self(this);
  shieldButton->onClick.AddListener([self] {
    if (PowerUpMenu* menu = self.Get()) menu->EnableShield();
  });
  laserButton->onClick.AddListener([self] {
    if (PowerUpMenu* menu = self.Get()) menu->EnableLaser();
  });
  megaBombButton->onClick.AddListener([self] {
    if (PowerUpMenu* menu = self.Get()) menu->EnableMegaBomb();
  });
}

void PowerUpMenu::OnFrame() {
  const sw::InputState& input = GetWorld().Input();
  BulletTime(input.TouchCount() == 0 || input.IsPointerOverUi());
}

void PowerUpMenu::BulletTime(bool slow) {
  GetWorld().Time().timeScale = slow ? kSlowTimeScale : kNormalTimeScale;
  shieldButton->GetEntity().SetActive(slow);
  laserButton->GetEntity().SetActive(slow);
  megaBombButton->GetEntity().SetActive(slow);
}

// A negative count, which scene data could hold, is taken as no uses left rather than as
// uses without end.

void PowerUpMenu::EnableShield() {
  if (shieldAmount <= 0) return;
  Shield& target = *shield;
  target.StartRoutine(target.EngageShield());
  Spend(shieldAmount, 'S', shieldText, shieldButton);
}

void PowerUpMenu::EnableLaser() {
  if (laserAmount <= 0) return;
  // Counted even when a firing runs already and the request is ignored.
  laser->ShootLaser();
  Spend(laserAmount, 'L', laserText, laserButton);
}

void PowerUpMenu::EnableMegaBomb() {
  if (megaBombAmount <= 0) return;
  megaBomb->DeployBomb();
  Spend(megaBombAmount, 'M', megaBombText, megaBombButton);
}

}  // namespace starward

#include "game/player/PowerUpMenu.h"

#include <string>

#include "engine/core/Entity.h"
#include "engine/core/Errors.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/widgets/Button.h"
#include "engine/widgets/TextLabel.h"
#include "game/player/Laser.h"
#include "game/player/MegaBomb.h"
#include "game/player/Shield.h"
#include "game/progress/StatsManager.h"

namespace starward {
namespace {

void ShowUses(const sw::Ref<sw::TextLabel>& text, char letter, int32_t uses) {
  if (sw::TextLabel* label = text.Get()) label->text = letter + std::to_string(uses);
}

void Show(const sw::Ref<sw::Button>& button, bool shown) {
  if (sw::Button* b = button.Get()) b->GetEntity().SetActive(shown);
}

// Counts one use of a power-up that has just been fired.
void Spend(int32_t& uses, char letter, const sw::Ref<sw::TextLabel>& text,
           const sw::Ref<sw::Button>& button) {
  uses -= 1;
  ShowUses(text, letter, uses);
  // Only the use that empties the count turns the button off: a scene value of 0 leaves it
  // interactable, and its clicks then do nothing.
  if (sw::Button* b = button.Get(); b && uses == 0) b->interactable = false;
}

}  // namespace

int32_t PowerUpMenu::ExtraUses(std::string_view statName) const {
  StatsManager* store = StatsManager::instance.Get();
  const StatsUpgradeInfo* stat = store ? store->GetStats(statName) : nullptr;
  if (!stat) return 0;
  int32_t extra = 0;
  for (int32_t level : extraUseLevels) extra += stat->level >= level ? 1 : 0;
  return extra;
}

void PowerUpMenu::OnStart() {
  // What start uses and is missing is named once, here; the panel does what it can without
  // it, so that a missing button does not cost a log line every frame. The power-ups
  // themselves are first used by a click, which names one that is missing.
  std::string missing;
  auto need = [&missing](bool present, const char* field) {
    if (!present) missing += (missing.empty() ? "" : ", ") + std::string(field);
  };
  need(shieldButton.Get(), "shieldButton");
  need(laserButton.Get(), "laserButton");
  need(megaBombButton.Get(), "megaBombButton");
  need(shieldText.Get(), "shieldText");
  need(laserText.Get(), "laserText");
  need(megaBombText.Get(), "megaBombText");

  shieldAmount += ExtraUses("Shield");
  laserAmount += ExtraUses("Laser");
  megaBombAmount += ExtraUses("MegaBomb");
  ShowUses(shieldText, 'S', shieldAmount);
  ShowUses(laserText, 'L', laserAmount);
  ShowUses(megaBombText, 'M', megaBombAmount);
  // The buttons may outlive the panel: a listener of a panel that is gone does nothing.
  const sw::Ref<PowerUpMenu> self(this);
  // A failing click is reported as the panel's, with its entity.
  auto listen = [&self](const sw::Ref<sw::Button>& button, const char* name,
                        void (PowerUpMenu::*action)()) {
    if (sw::Button* b = button.Get())
      b->onClick.AddListener([self, name, action] {
        if (PowerUpMenu* menu = self.Get())
          menu->GetWorld().Guard(*menu, name, [menu, action] { (menu->*action)(); });
      });
  };
  listen(shieldButton, "EnableShield", &PowerUpMenu::EnableShield);
  listen(laserButton, "EnableLaser", &PowerUpMenu::EnableLaser);
  listen(megaBombButton, "EnableMegaBomb", &PowerUpMenu::EnableMegaBomb);
  if (!missing.empty()) throw sw::EngineError("no " + missing + " set");
}

void PowerUpMenu::OnFrame() {
  const sw::InputState& input = GetWorld().Input();
  BulletTime(input.TouchCount() == 0 || input.IsPointerOverUi());
}

void PowerUpMenu::OnDisable() {
  GetWorld().Time().timeScale = kNormalTimeScale;
}

void PowerUpMenu::BulletTime(bool slow) {
  GetWorld().Time().timeScale = slow ? kSlowTimeScale : kNormalTimeScale;
  Show(shieldButton, slow);
  Show(laserButton, slow);
  Show(megaBombButton, slow);
}

// A negative count, which scene data could hold, is taken as no uses left rather than as
// uses without end.

void PowerUpMenu::EnableShield() {
  if (shieldAmount <= 0) return;
  if (!shield) throw sw::EngineError("no shield set");
  Shield& target = *shield;
  target.StartRoutine(target.EngageShield());
  Spend(shieldAmount, 'S', shieldText, shieldButton);
}

void PowerUpMenu::EnableLaser() {
  if (laserAmount <= 0) return;
  if (!laser) throw sw::EngineError("no laser set");
  // Counted even when a firing runs already and the request is ignored.
  laser->ShootLaser();
  Spend(laserAmount, 'L', laserText, laserButton);
}

void PowerUpMenu::EnableMegaBomb() {
  if (megaBombAmount <= 0) return;
  if (!megaBomb) throw sw::EngineError("no megaBomb set");
  megaBomb->DeployBomb();
  Spend(megaBombAmount, 'M', megaBombText, megaBombButton);
}

}  // namespace starward

/*
 * Claims the bonus at start, then uses shownFor as both timer and switch: negative means hidden,
 * zero or more counts the seconds shown.
 */
#include "game/ui/DailyBonusNotice.h"

#include <string>

#include "engine/core/Entity.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/widgets/TextLabel.h"
#include "game/progress/Profile.h"
#include "game/ui/AttractMode.h"

namespace starward {

void DailyBonusNotice::OnStart() {
  sw::TextLabel* text = label.Get();
  // Hidden ahead of the early returns, so none of them leaves the scene's placeholder on screen.
  if (text) text->GetEntity().SetActive(false);
  Profile* profile = Profile::instance.Get();
  if (!profile || AttractMode::DemoRunning(GetWorld())) return;
  // Claimed before the label is checked, so a missing label does not hold the claim back.
  const int32_t coins = profile->ClaimDailyBonus();
  if (coins <= 0 || !text) return;
  text->text = "Daily bonus +" + std::to_string(coins) + " coins";
  text->GetEntity().SetActive(true);
  shownFor = 0;
}

void DailyBonusNotice::OnFrame() {
  if (shownFor < 0) return;
  shownFor += Time().unscaledDeltaTime;
  if (shownFor < showSeconds) return;
  shownFor = -1;
  if (sw::TextLabel* text = label.Get()) text->GetEntity().SetActive(false);
}

}  // namespace starward

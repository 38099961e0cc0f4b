/*
 * Keeps a fill and a name label in step with one boss by polling it each late frame.
 */
#include "game/ui/BossHealthBar.h"

#include "engine/core/Entity.h"
#include "engine/widgets/FilledImage.h"
#include "engine/widgets/TextLabel.h"
#include "game/level/BossFight.h"

namespace starward {

void BossHealthBar::Track(sw::Ref<BossFight> fight) {
  // The boss is set before the entity is activated, so the next late frame does not find the old
  // one and hide the bar again.
  boss = fight;
  GetEntity().SetActive(true);
}

void BossHealthBar::OnLateFrame() {
  const BossFight* fight = boss.Get();
  if (!fight || !fight->Fighting()) {
    // Nothing to show before a boss arrives or after it has fallen.
    if (fill) fill->fillAmount = 0;
    GetEntity().SetActive(false);
    return;
  }
  const float full = fight->MaxHealth();
  // With 30 of 120 health left the fill is 0.25; a maximum of 0 gives an empty bar instead of a
  // division by zero.
  if (fill) fill->fillAmount = full > 0 ? fight->Health() / full : 0;
  if (sw::TextLabel* label = nameText.Get(); label && label->text != fight->bossName)
    label->text = fight->bossName;
}

}  // namespace starward

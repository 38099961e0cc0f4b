#include "game/level/BossFight.h"

#include <algorithm>

#include "engine/core/Entity.h"
#include "game/level/HealthSystem.h"

namespace starward {

void BossFight::OnEnable() {
  // Parts are found again at each release: a copy of the boss has its own.
  std::vector<HealthSystem*> found;
  GetEntity().GetComponentsInChildren(found, true);
  parts.assign(found.begin(), found.end());
  fullHealth = 0;
  for (const HealthSystem* h : found) fullHealth += std::max(h->maxHealth, 0.0f);
  onArrive.Invoke();
}

float BossFight::Health() const {
  float left = 0;
  for (const sw::Ref<HealthSystem>& part : parts)
    if (const HealthSystem* h = part.Get(); h && h->IsActiveAndEnabled())
      left += std::max(h->CurrentHealth(), 0.0f);
  return left;
}

bool BossFight::Fighting() const {
  return IsActiveAndEnabled() && Health() > 0;
}

}  // namespace starward

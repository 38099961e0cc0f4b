/*
 * Detects hits by polling: OnStart takes the first health reading, and OnFrame buzzes when the
 * reading falls below the previous one.
 */
#include "game/fx/VibrateOnHit.h"

#include "engine/core/Entity.h"
#include "engine/platform/Haptics.h"
#include "game/level/HealthSystem.h"
#include "game/progress/Settings.h"

namespace starward {

void VibrateOnHit::OnStart() {
  health = GetEntity().GetComponent<HealthSystem>();
  if (HealthSystem* h = health.Get()) lastHealth = h->CurrentHealth();
}

void VibrateOnHit::OnFrame() {
  HealthSystem* h = health.Get();
  if (!h) return;
  const float now = h->CurrentHealth();
  const bool hit = now < lastHealth;
  // Stored before the early return, so healing moves the baseline too: 40, 100, 90 buzzes at 90.
  lastHealth = now;
  if (!hit || !Settings::Of(GetWorld()).vibration) return;
  sw::Haptics& motor = sw::Haptics::Of(GetWorld());
  if (motor.Available()) motor.Vibrate(seconds, strength);
}

}  // namespace starward

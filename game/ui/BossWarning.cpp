/*
 * Blinks a banner through a routine that each activation starts and that ends by deactivating its
 * own entity.
 */
#include "game/ui/BossWarning.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioSource.h"
#include "engine/core/Entity.h"
#include "engine/widgets/WidgetGroup.h"

namespace starward {

void BossWarning::OnCreate() {
  group = GetComponent<sw::WidgetGroup>();
  audio = GetComponent<sw::AudioSource>();
}

void BossWarning::OnEnable() {
  // Set on each activation, so a changed interval counts from the next showing.
  half = sw::WaitSeconds(blinkInterval);
  StartRoutine(Blink());
}

sw::Routine BossWarning::Blink() {
  // Whole blinks, at least one, so a banner always shows once however short its time.
  const int blinks =
      blinkInterval > 0 ? std::max(1, static_cast<int>(std::lround(duration / (2 * blinkInterval))))
                        : 1;
  // With the defaults this is lround(3 / 0.5) = 6 blinks, the first 3 with sound.
  for (int i = 0; i < blinks; ++i) {
    if (sw::WidgetGroup* g = group.Get()) g->alpha = 1;
    if (sw::AudioSource* a = audio.Get(); a && a->clip && i < beeps) a->PlayOneShot(a->clip);
    co_await half;
    if (sw::WidgetGroup* g = group.Get()) g->alpha = dimAlpha;
    co_await half;
  }
  // The last blink ends dimmed, so full opacity is put back before the entity goes inactive.
  if (sw::WidgetGroup* g = group.Get()) g->alpha = 1;
  GetEntity().SetActive(false);
}

}  // namespace starward

/*
 * Remembers on which side of 1 the time scale was and plays a clip when a late frame finds it on
 * the other. Going from 0.5 to 0.2 is silent; going from 0.5 to 1 plays speedUp.
 */
#include "game/ui/SlowMotionSound.h"

#include "engine/core/Entity.h"
#include "engine/core/World.h"

namespace starward {

void SlowMotionSound::OnCreate() {
  source = GetComponent<sw::AudioSource>();
}

void SlowMotionSound::OnStart() {
  slow = GetWorld().Time().timeScale < 1;
}

void SlowMotionSound::OnLateFrame() {
  const bool now = GetWorld().Time().timeScale < 1;
  if (now == slow) return;
  // Updated even when the clip is unset, so one change is handled once.
  slow = now;
  const std::shared_ptr<sw::AudioClip>& clip = now ? slowDown : speedUp;
  if (clip) source->PlayOneShot(clip);
}

}  // namespace starward

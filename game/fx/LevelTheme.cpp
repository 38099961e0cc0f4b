/*
 * Applies the level's clip and hides its listed entities once, skipping any reference that
 * resolves to nothing.
 */
#include "game/fx/LevelTheme.h"

#include "engine/audio/AudioSource.h"

namespace starward {

void LevelTheme::OnCreate() {
  if (clip)
    if (sw::AudioSource* source = music.Get()) source->clip = clip;
  for (const sw::Ref<sw::Entity>& e : hide)
    if (sw::Entity* entity = e.Get()) entity->SetActive(false);
}

}  // namespace starward

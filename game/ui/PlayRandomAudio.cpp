/*
 * Finds the entity's audio source on creation, then draws a clip index on enable and hands it to
 * PlayAudio, which draws the pitch.
 */
#include "game/ui/PlayRandomAudio.h"

#include "engine/audio/AudioMix.h"
#include "engine/core/Entity.h"

namespace starward {

void PlayRandomAudio::OnCreate() {
  thisAudio = GetComponent<sw::AudioSource>();
}

void PlayRandomAudio::OnEnable() {
  // With no clips the bounds are 0 and 0, and PlayAudio's range check turns down the index drawn.
  if (playOnAwake)
    PlayAudio(sw::AudioMix::Of(GetWorld()).Chance().Int(0, static_cast<int>(audioClips.size())));
}

void PlayRandomAudio::PlayAudio(int audioId) {
  if (audioId < 0 || static_cast<size_t>(audioId) >= audioClips.size()) return;
  sw::AudioSource& source = *thisAudio;
  source.pitch = sw::AudioMix::Of(GetWorld()).Chance().Float(minPitch, maxPitch);
  source.PlayOneShot(audioClips[static_cast<size_t>(audioId)]);
}

}  // namespace starward

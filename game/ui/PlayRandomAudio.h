#pragma once

// Plays a random clip at a random pitch on every enable, for sound effects
// that should not repeat identically. The pitch is a setting of the entity's
// audio source, drawn anew before each play. The draws come from the world's
// sound generator (`AudioMix::Chance`), never the gameplay one, so adding a
// sound to a scene leaves the game's own course as it was.

#include <memory>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace starward {

class PlayRandomAudio : public sw::Component {
 public:
  static void DeclareRequirements(std::vector<const sw::ComponentType*>& r) {
    r.push_back(&sw::TypeOf<sw::AudioSource>());
  }

  // Scene data.
  std::vector<std::shared_ptr<sw::AudioClip>> audioClips;
  float minPitch = 0.9f;  // pitch factor; 1 plays a clip as recorded
  float maxPitch = 1.1f;
  bool playOnAwake = true;  // play a random clip on every enable

  void OnCreate() override;
  void OnEnable() override;

  /// Draws a pitch, then plays `audioClips[audioId]` as an overlapping one-shot. An index
  /// outside the list plays nothing.
  void PlayAudio(int audioId);

 private:
  sw::Ref<sw::AudioSource> thisAudio;
};

}  // namespace starward

#pragma once

#include <memory>

#include "engine/audio/AudioClip.h"
#include "engine/core/ActionJournal.h"
#include "engine/core/Component.h"

namespace sw {

/// A point that plays sounds, through the world's `AudioBackend`. Sound runs
/// in real time: the global time scale does not slow it (the world's `AudioMix`
/// only lowers its pitch a little in slow motion). A disabled source, or
/// one on an inactive entity, plays nothing; disabling stops what it plays.
class AudioSource : public Component {
 public:
  /// The clip `Play` plays; may be empty.
  std::shared_ptr<AudioClip> clip;
  /// Loudness factor, 0 (silent) to 1 (as recorded).
  float volume = 1;
  /// Playback speed factor: 1 plays a clip as recorded, 1.1 10 % faster and higher.
  /// It applies to whatever the source plays next.
  float pitch = 1;
  /// Whether `Play` repeats the clip until stopped.
  bool loop = false;
  /// Whether the source plays its clip each time it becomes active.
  bool playOnEnable = false;
  /// Whether it is music: its loudness then follows the mix's music volume, else the effects one.
  bool music = false;

  /// Plays `oneShot` once, overlapping anything already playing. Throws
  /// `EngineError` when given no clip.
  void PlayOneShot(const std::shared_ptr<AudioClip>& oneShot, float volumeScale = 1);
  /// Plays `clip` from its beginning, replacing what `Play` started before;
  /// does nothing without a clip.
  void Play();
  /// Silences the clip and the one-shots.
  void Stop();
  /// Whether the clip started by `Play` is still sounding (one-shots not
  /// counted): until stopped when looping or at pitch 0, else for the clip's
  /// length divided by the pitch.
  bool IsPlaying() const;
  /// The plays, one-shots and stops that took effect, with their frames, pitch and clip.
  const ActionJournal& Journal() const { return journal_; }

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  bool CanPlay() const;

  ActionJournal journal_;
  bool clipPlaying_ = false;
  bool mayBeSounding_ = false;  // something was started since the last Stop
  double clipStartedAt_ = 0;    // unscaled time of the last Play
  float clipSeconds_ = 0;       // real seconds the clip lasts at its pitch; < 0: no end
};

}  // namespace sw

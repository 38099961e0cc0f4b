#pragma once

namespace sw {

class AudioMix;
class AudioSource;
struct AudioClip;

/// What makes sources heard: a service the platform installs (the recording
/// backend headless, a sound device on the desktop). Sources call it with
/// themselves; a backend reads their pitch and volume at the call, and may key
/// its own state by the source's InstanceId. Without one installed, sources
/// keep their state and stay silent.
class AudioBackend {
 public:
  virtual ~AudioBackend() = default;
  /// Plays `clip` once on top of whatever `source` is playing, nothing cut off,
  /// at the source's pitch and its volume times `volumeScale`.
  virtual void PlayOneShot(const AudioSource& source, const AudioClip& clip, float volumeScale) = 0;
  /// Plays the source's own clip from its beginning, replacing the one it was playing.
  virtual void Play(const AudioSource& source) = 0;
  /// Silences everything the source plays, its clip and its one-shots.
  virtual void Stop(const AudioSource& source) = 0;
  /// The source is being destroyed; anything kept for it can go.
  virtual void Release(const AudioSource& /*source*/) {}
  /// Called at the start of every frame with the world's shared mix (mute,
  /// slow-motion pitch and tone), which applies to everything sounding; a
  /// streaming backend also tops up its streams here.
  virtual void Update(const AudioMix& /*mix*/) {}
};

}  // namespace sw

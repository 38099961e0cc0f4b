#pragma once

#include <cstdint>
#include <string>

#include "engine/audio/AudioBackend.h"
#include "engine/platform/headless/RecordLog.h"

namespace sw {

class World;

/// Headless audio: plays nothing and records what was asked, for tests and
/// for comparing headless runs.
class RecordingAudioBackend : public AudioBackend {
 public:
  enum class Call : uint8_t { PlayOneShot, Play, Stop };
  struct Record {
    Call call = Call::Play;
    int64_t sourceId = 0;  // the source's InstanceId
    std::string clipName;  // empty for Stop
    float pitch = 1;
    float volume = 1;  // the source's volume, times the one-shot's scale
    double time = 0;   // game time of the call, seconds
    uint64_t frame = 0;
    float mixPitch = 1;   // the world's slow-motion pitch factor on top of `pitch`
    bool muted = false;   // the world's sound was muted: the call is not heard
    float busVolume = 1;  // the world's music or effects volume on top of `volume`
  };

  /// Also makes the world's `AudioMix`, whose hook updates the backend each frame.
  explicit RecordingAudioBackend(World& world, size_t capacity = 4096);

  void PlayOneShot(const AudioSource& source, const AudioClip& clip, float volumeScale) override;
  void Play(const AudioSource& source) override;
  void Stop(const AudioSource& source) override;

  const RecordLog<Record>& Records() const { return records_; }
  void Clear() { records_.Clear(); }

 private:
  Record& Add(Call call, const AudioSource& source);

  World* world_;
  RecordLog<Record> records_;
};

}  // namespace sw

#pragma once

// Sound through OpenAL Soft. A fixed set of voices (OpenAL sources) is made
// when the device opens; each Play or one-shot takes a voice that has gone
// quiet, or, when all sound, the one-shot that started longest ago. A source's
// own clip keeps one voice, so Play replaces it while one-shots overlap it.
// Voices remember which source started them, so Stop and Release silence
// exactly that source's sounds. Clips load from WAV files on first use and
// stay loaded. When no device opens (a machine without a sound card) every
// call does nothing and the game runs the same.

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "engine/audio/AudioBackend.h"

namespace sw {

class World;

class OpenAlAudio : public AudioBackend {
 public:
  /// Opens the default device. `clipRoot` is where clip names are looked up:
  /// "laser" is clipRoot/laser.wav. Problems are written to `world`'s log.
  OpenAlAudio(World& world, std::filesystem::path clipRoot, int voices = 32);
  ~OpenAlAudio() override;
  OpenAlAudio(const OpenAlAudio&) = delete;
  OpenAlAudio& operator=(const OpenAlAudio&) = delete;

  /// True when no device opened and nothing is heard.
  bool IsSilent() const { return context_ == nullptr; }
  /// The device's name, or "" when silent.
  const std::string& DeviceName() const { return deviceName_; }
  /// Voices sounding now.
  int PlayingVoices() const;

  void PlayOneShot(const AudioSource& source, const AudioClip& clip, float volumeScale) override;
  void Play(const AudioSource& source) override;
  void Stop(const AudioSource& source) override;
  void Release(const AudioSource& source) override;

 private:
  struct Voice {
    unsigned source = 0;
    int64_t owner = 0;     // InstanceId of the AudioSource that started it; 0: none
    bool ownClip = false;  // started by Play, not a one-shot
    uint64_t started = 0;  // order of starting, for stealing the oldest
  };

  unsigned BufferFor(const AudioClip& clip);
  Voice* PickVoice();
  void Start(Voice& v, unsigned buffer, const AudioSource& source, float volume, bool loop,
             bool ownClip);

  World* world_;
  std::filesystem::path clipRoot_;
  void* device_ = nullptr;   // ALCdevice*
  void* context_ = nullptr;  // ALCcontext*
  std::string deviceName_;
  std::vector<Voice> voices_;
  std::map<std::string, unsigned> buffers_;  // 0 marks a clip that failed to load
  uint64_t serial_ = 0;
};

}  // namespace sw

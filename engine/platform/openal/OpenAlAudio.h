#pragma once

// Sound through OpenAL Soft. A fixed set of voices (OpenAL sources) is made
// when the device opens; each Play or one-shot takes a voice that has gone
// quiet, or, when all sound, the one-shot that started longest ago. A source's
// own clip keeps one voice, so Play replaces it while one-shots overlap it.
// Voices remember which source started them, so Stop and Release silence
// exactly that source's sounds. Clips are NAME.wav or NAME.ogg under the clip
// root; they load on first use and stay loaded.
//
// Music streams: `Play` of an Ogg Vorbis clip takes one of a few stream
// players, which keeps the compressed file in memory and a short queue of
// OpenAL buffers filled by the decoder; `Update` (each frame) refills the
// buffers that have played. A looping stream's decoder goes from the file's
// last sample straight to its first, so the loop has no gap.
//
// `Update` also applies the world's mix to everything sounding: the listener
// is silenced while muted, every voice's gain is its source's volume times
// its bus (music or effects), and every voice's pitch and low-pass follow the
// slow-motion feel (the low-pass needs the EFX extension, which OpenAL Soft
// has; without it only the pitch changes). When no device opens (a machine
// without a sound card) every call does nothing and the game runs the same.

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioBackend.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Object.h"

namespace sw {

class SoundStream;
class World;

class OpenAlAudio : public AudioBackend {
 public:
  /// Frames each stream buffer holds, and buffers queued per stream: about
  /// 0.75 s of sound at 44.1 kHz, so a slow frame does not starve the music.
  static constexpr int kStreamFrames = 8192;
  static constexpr int kStreamBuffers = 4;

  /// Opens the default device. `clipRoot` is where clip names are looked up:
  /// "laser" is clipRoot/laser.wav, else clipRoot/laser.ogg. Problems are
  /// written to `world`'s log. Also makes the world's `AudioMix`, whose hook
  /// calls `Update` each frame.
  OpenAlAudio(World& world, std::filesystem::path clipRoot, int voices = 32, int streams = 4);
  ~OpenAlAudio() override;
  OpenAlAudio(const OpenAlAudio&) = delete;
  OpenAlAudio& operator=(const OpenAlAudio&) = delete;

  /// True when no device opened and nothing is heard.
  bool IsSilent() const { return context_ == nullptr; }
  /// The device's name, or "" when silent.
  const std::string& DeviceName() const { return deviceName_; }
  /// Voices sounding now, not counting streams.
  int PlayingVoices() const;
  /// Streams sounding now.
  int PlayingStreams() const;

  void PlayOneShot(const AudioSource& source, const AudioClip& clip, float volumeScale) override;
  void Play(const AudioSource& source) override;
  void Stop(const AudioSource& source) override;
  void Release(const AudioSource& source) override;
  void Update(const AudioMix& mix) override;
  /// Files may have arrived since they were asked for (a browser fetching the
  /// music after the title): clips that were missing are looked for again at
  /// their next use, and looping sources that found no file start now.
  void FilesArrived();

 private:
  struct Voice {
    unsigned source = 0;
    int64_t owner = 0;     // InstanceId of the AudioSource that started it; 0: none
    bool ownClip = false;  // started by Play, not a one-shot
    uint64_t started = 0;  // order of starting, for stealing the oldest
    float pitch = 1;       // the source's pitch at the start, before the mix
    float volume = 1;      // the source's volume at the start, before its bus
    bool music = false;    // on the music bus
  };
  struct Stream {
    unsigned source = 0;
    unsigned buffers[kStreamBuffers] = {};
    std::unique_ptr<SoundStream> decoder;  // null: the player is free
    int64_t owner = 0;
    bool loop = false;
    uint64_t started = 0;
    float pitch = 1;
    float volume = 1;
    bool music = false;
  };

  /// The clip's file, looked up once per name.
  const std::filesystem::path& PathFor(const std::string& name);
  unsigned BufferFor(const AudioClip& clip);
  Voice* PickVoice();
  void Start(Voice& v, unsigned buffer, const AudioSource& source, float volume, bool loop,
             bool ownClip);
  bool StartStream(const AudioSource& source, const std::filesystem::path& path);
  void StopStream(Stream& s);
  bool Refill(Stream& s, unsigned buffer);
  void ApplyFeel(unsigned alSource, float pitch) const;
  void ApplyGain(unsigned alSource, float volume, bool music) const;

  World* world_;
  std::filesystem::path clipRoot_;
  void* device_ = nullptr;   // ALCdevice*
  void* context_ = nullptr;  // ALCcontext*
  std::string deviceName_;
  std::vector<Voice> voices_;
  std::vector<Stream> streams_;
  std::vector<int16_t> scratch_;             // one stream buffer's samples, made once
  std::map<std::string, unsigned> buffers_;  // 0 marks a clip that failed to load
  std::map<std::string, std::filesystem::path> paths_;
  std::map<std::string, std::shared_ptr<const std::vector<uint8_t>>> streamFiles_;
  uint64_t serial_ = 0;
  // Looping sources (music) whose Play found no file, to start once files arrive.
  std::vector<Ref<AudioSource>> waiting_;
  void Wait(const AudioSource& source);

  // The mix as last applied.
  float mixPitch_ = 1;
  float mixTone_ = 1;
  bool muted_ = false;
  float musicVolume_ = 1;
  float effectsVolume_ = 1;
  float duck_ = 1;
  unsigned filter_ = 0;  // the shared low-pass; 0 without EFX
  struct Efx;
  std::unique_ptr<Efx> efx_;
};

}  // namespace sw

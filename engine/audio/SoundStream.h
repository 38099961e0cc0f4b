#pragma once

// Sound decoded piece by piece, for music that plays while it is read: Ogg
// Vorbis decoded as it goes from the file's bytes in memory, or a WAV file's
// samples. A looping read goes from the last frame straight on to the first,
// so a loop repeats sample for sample with nothing added or dropped at the
// seam. Decoding allocates only when the stream opens.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/audio/WavFile.h"

struct stb_vorbis;

namespace sw {

class SoundStream {
 public:
  /// Recognises the format by its first bytes ("OggS", "RIFF"). Throws
  /// `EngineError` starting with `name` for anything else or a broken file.
  /// `bytes` is kept for the stream's life.
  static std::unique_ptr<SoundStream> Open(std::shared_ptr<const std::vector<uint8_t>> bytes,
                                           const std::string& name);
  /// A whole file decoded at once, for short clips; same formats and errors as `Open`.
  static WavFile DecodeAll(std::shared_ptr<const std::vector<uint8_t>> bytes,
                           const std::string& name);

  ~SoundStream();
  SoundStream(const SoundStream&) = delete;
  SoundStream& operator=(const SoundStream&) = delete;

  int Channels() const { return channels_; }
  int SampleRate() const { return sampleRate_; }
  /// Frames in one pass through the sound.
  uint64_t LengthFrames() const { return length_; }

  /// Writes up to `out.size() / Channels()` frames of interleaved samples and
  /// returns how many. Looping, it always fills `out` (unless the sound is
  /// empty), going on from the first frame after the last; otherwise it gives
  /// fewer frames at the end, then none.
  size_t Read(std::span<int16_t> out, bool loop);
  /// Back to the first frame.
  void Rewind();

 private:
  SoundStream() = default;
  size_t ReadOnce(int16_t* out, size_t frames);

  std::shared_ptr<const std::vector<uint8_t>> bytes_;
  stb_vorbis* vorbis_ = nullptr;  // null: `pcm_` holds the samples
  WavFile pcm_;
  size_t pcmFrame_ = 0;
  int channels_ = 0;
  int sampleRate_ = 0;
  uint64_t length_ = 0;
};

}  // namespace sw

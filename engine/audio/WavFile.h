#pragma once

// RIFF WAVE files: integer PCM of 8, 16, 24 or 32 bits and 32-bit float, any
// channel count up to 8, read into 16-bit samples. Every chunk size is checked
// against the bytes actually there, so a truncated or lying file is an error,
// never a read past its end.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace sw {

struct WavFile {
  int channels = 0;
  int sampleRate = 0;  // frames per second
  /// Interleaved samples, `channels` per frame.
  std::vector<int16_t> samples;

  size_t FrameCount() const {
    return channels > 0 ? samples.size() / static_cast<size_t>(channels) : 0;
  }
  /// Seconds at the recorded rate.
  float Length() const {
    return sampleRate > 0 ? static_cast<float>(FrameCount()) / static_cast<float>(sampleRate) : 0;
  }

  /// Throws `EngineError` starting with `name` for anything but a well-formed
  /// file of a supported format.
  static WavFile Parse(std::span<const uint8_t> bytes, const std::string& name);
};

}  // namespace sw

/*
 * Checks a RIFF WAVE image in memory and converts its samples to signed 16-bit. Parse walks the
 * chunks once, noting the format fields and where the sample bytes lie, and judges them only after
 * the walk, so the two chunks may come in either order. U16 and U32 build little-endian values
 * byte by byte, which works at any alignment and on any machine.
 */
#include "engine/audio/WavFile.h"

#include <bit>
#include <cstring>

#include "engine/core/Errors.h"

namespace sw {
namespace {

uint32_t U32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
         static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}
uint16_t U16(const uint8_t* p) {
  return static_cast<uint16_t>(p[0] | p[1] << 8);
}

}  // namespace

WavFile WavFile::Parse(std::span<const uint8_t> bytes, const std::string& name) {
  auto fail = [&](const std::string& what) -> void { throw EngineError(name + ": " + what); };
  if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 ||
      std::memcmp(bytes.data() + 8, "WAVE", 4) != 0)
    fail("not a RIFF WAVE file");

  int format = 0, channels = 0, bits = 0;
  uint32_t rate = 0;
  bool haveFormat = false;
  std::span<const uint8_t> data;
  bool haveData = false;
  size_t pos = 12;
  while (pos + 8 <= bytes.size()) {
    const uint8_t* chunk = bytes.data() + pos;
    const uint32_t size = U32(chunk + 4);
    // The loop condition keeps this subtraction from wrapping. Adding the unchecked size to pos
    // instead could overflow where size_t has 32 bits.
    if (size > bytes.size() - pos - 8) fail("chunk runs past the end of the file");
    const uint8_t* body = chunk + 8;
    if (std::memcmp(chunk, "fmt ", 4) == 0) {
      if (size < 16) fail("format chunk too short");
      format = U16(body);
      channels = U16(body + 2);
      rate = U32(body + 4);
      bits = U16(body + 14);
      // WAVE_FORMAT_EXTENSIBLE keeps the real format in its sub-format GUID.
      if (format == 0xFFFE) {
        // The 16-byte GUID starts at byte 24, hence the 40; its first two bytes hold the format
        // code.
        if (size < 40) fail("extensible format chunk too short");
        format = U16(body + 24);
      }
      haveFormat = true;
    } else if (std::memcmp(chunk, "data", 4) == 0) {
      data = bytes.subspan(pos + 8, size);
      haveData = true;
    }
    // A 5-byte chunk takes 8 + 5 + 1 = 14 bytes. If the last chunk lacks its padding byte, pos
    // lands one past the end and the loop simply stops.
    pos += 8 + size + (size & 1);  // chunks are padded to even sizes
  }
  if (!haveFormat) fail("no format chunk");
  if (!haveData) fail("no data chunk");
  if (channels < 1 || channels > 8) fail("unsupported channel count " + std::to_string(channels));
  if (rate < 1 || rate > 384000) fail("unsupported sample rate " + std::to_string(rate));
  const bool pcm = format == 1 && (bits == 8 || bits == 16 || bits == 24 || bits == 32);
  const bool floats = format == 3 && bits == 32;
  if (!pcm && !floats)
    fail("unsupported format " + std::to_string(format) + " with " + std::to_string(bits) +
         " bits");

  WavFile w;
  w.channels = channels;
  w.sampleRate = static_cast<int>(rate);
  const size_t step = static_cast<size_t>(bits / 8);
  const size_t frameBytes = step * static_cast<size_t>(channels);
  // Dividing first drops an incomplete last frame: 10 bytes of 16-bit stereo give 2 frames, so 4
  // samples.
  const size_t count = data.size() / frameBytes * static_cast<size_t>(channels);
  w.samples.resize(count);
  if (pcm && bits == 16 && count > 0 && std::endian::native == std::endian::little) {
    // Already the samples the mixer takes: one copy instead of a conversion per sample.
    std::memcpy(w.samples.data(), data.data(), count * sizeof(int16_t));
    return w;
  }
  for (size_t i = 0; i < count; ++i) {
    const uint8_t* p = data.data() + i * step;
    int32_t v = 0;
    if (floats) {
      float f;
      std::memcpy(&f, p, 4);
      // NaN would pass both comparisons of the clamp below, and converting it to an integer is
      // undefined.
      if (!(f == f)) f = 0;  // NaN
      f = f < -1 ? -1 : f > 1 ? 1 : f;
      v = static_cast<int32_t>(f * 32767.0f);
    } else if (bits == 8) {
      // 0 becomes -32768, 128 becomes 0 and 255 becomes 32512.
      v = (static_cast<int32_t>(p[0]) - 128) << 8;  // 8-bit samples are unsigned
    } else {
      // Little-endian signed; keep the top 16 bits.
      v = static_cast<int16_t>(U16(p + step - 2));
    }
    w.samples[i] = static_cast<int16_t>(v);
  }
  return w;
}

}  // namespace sw

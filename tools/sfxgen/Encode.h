#pragma once

// The files sfxgen writes: effects as 16-bit PCM WAV, songs as Ogg Vorbis,
// and clips.json, the clip records a scene names them by. Every byte follows
// from the samples: the Ogg stream's serial number comes from the sound's
// name, never from a clock or a random source.

#include <cstdint>
#include <string>
#include <vector>

#include "tools/sfxgen/Synth.h"

namespace sfxgen {

struct OutputFile {
  std::string name;  // file name within the output folder
  std::vector<uint8_t> bytes;
};

std::vector<uint8_t> EncodeWav(const Sound& sound);
/// Vorbis at `sound.vorbisQuality`; the stream ends at the last sample, so
/// a decoder gives back exactly `sound.Frames()` frames.
std::vector<uint8_t> EncodeOgg(const Sound& sound);
/// Every sound's file, then clips.json.
std::vector<OutputFile> BuildFiles(const Description& description);

}  // namespace sfxgen

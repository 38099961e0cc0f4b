/*
 * Turns a sound held in memory into interleaved 16-bit frames, piece by piece or all at once. Open
 * picks the source: a Vorbis decoder that works as it goes, or samples parsed in full from a WAV
 * file; from then on a null vorbis_ tells the two apart. Read calls ReadOnce until the buffer is
 * full or the sound ends, and Rewind puts either source back at its start.
 */
#include "engine/audio/SoundStream.h"

#include <algorithm>
#include <cstring>

#include "engine/core/Errors.h"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wunused-value"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#ifndef __clang__
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
#define STB_VORBIS_NO_STDIO
#define STB_VORBIS_NO_PUSHDATA_API
#include <stb/stb_vorbis.h>
// The decoder's one-letter helper macros must not reach the code below.
#undef L
#undef C
#undef R
#pragma GCC diagnostic pop

namespace sw {

std::unique_ptr<SoundStream> SoundStream::Open(std::shared_ptr<const std::vector<uint8_t>> bytes,
                                               const std::string& name) {
  if (!bytes) throw EngineError(name + ": no data");
  std::unique_ptr<SoundStream> s(new SoundStream());
  // The decoder reads straight from this memory and makes no copy, so the stream takes its share
  // of the bytes before opening it and holds them until the destructor has closed it.
  s->bytes_ = std::move(bytes);
  const std::vector<uint8_t>& b = *s->bytes_;
  if (b.size() >= 4 && std::memcmp(b.data(), "OggS", 4) == 0) {
    int error = 0;
    s->vorbis_ = stb_vorbis_open_memory(b.data(), static_cast<int>(b.size()), &error, nullptr);
    if (!s->vorbis_)
      throw EngineError(name + ": not a readable Ogg Vorbis file (decoder error " +
                        std::to_string(error) + ")");
    const stb_vorbis_info info = stb_vorbis_get_info(s->vorbis_);
    s->channels_ = info.channels;
    s->sampleRate_ = static_cast<int>(info.sample_rate);
    s->length_ = stb_vorbis_stream_length_in_samples(s->vorbis_);
    // A throw from here on still closes the decoder, because s already owns it.
    if (s->channels_ < 1 || s->channels_ > 8 || s->sampleRate_ < 1)
      throw EngineError(name + ": unsupported Ogg Vorbis format");
  } else {
    s->pcm_ = WavFile::Parse(b, name);
    s->channels_ = s->pcm_.channels;
    s->sampleRate_ = s->pcm_.sampleRate;
    s->length_ = s->pcm_.FrameCount();
  }
  return s;
}

WavFile SoundStream::DecodeAll(std::shared_ptr<const std::vector<uint8_t>> bytes,
                               const std::string& name) {
  std::unique_ptr<SoundStream> s = Open(std::move(bytes), name);
  if (!s->vorbis_) return std::move(s->pcm_);
  WavFile w;
  w.channels = s->channels_;
  w.sampleRate = s->sampleRate_;
  // Sized by the length the decoder reports, then cut to what it really gave: 1000 stereo frames
  // announced and 990 decoded turn 2000 samples into 1980.
  w.samples.resize(static_cast<size_t>(s->length_) * static_cast<size_t>(w.channels));
  const size_t got = s->Read(w.samples, false);
  w.samples.resize(got * static_cast<size_t>(w.channels));
  return w;
}

SoundStream::~SoundStream() {
  if (vorbis_) stb_vorbis_close(vorbis_);
}

size_t SoundStream::ReadOnce(int16_t* out, size_t frames) {
  if (vorbis_) {
    // The decoder counts shorts in an int, so one call is capped at 16,777,216 of them, or
    // 8,388,608 stereo frames; Read asks again for the rest.
    const int shorts = static_cast<int>(std::min<size_t>(frames * channels_, 1 << 24));
    return static_cast<size_t>(
        stb_vorbis_get_samples_short_interleaved(vorbis_, channels_, out, shorts));
  }
  const size_t n = std::min(frames, pcm_.FrameCount() - pcmFrame_);
  const size_t c = static_cast<size_t>(channels_);
  std::copy_n(pcm_.samples.data() + pcmFrame_ * c, n * c, out);
  pcmFrame_ += n;
  return n;
}

size_t SoundStream::Read(std::span<int16_t> out, bool loop) {
  const size_t c = static_cast<size_t>(channels_);
  const size_t want = c ? out.size() / c : 0;
  size_t got = 0;
  bool rewound = false;
  while (got < want) {
    const size_t n = ReadOnce(out.data() + got * c, want - got);
    if (n > 0) {
      got += n;
      // Progress clears the flag, so a short sound can wrap several times in one call: 10 frames
      // from a 4-frame loop come as 4, 4 and 2.
      rewound = false;
      continue;
    }
    // At the end: a loop goes on from the start, unless the start has
    // nothing either (an empty sound would loop for ever).
    if (!loop || rewound) break;
    Rewind();
    rewound = true;
  }
  return got;
}

void SoundStream::Rewind() {
  if (vorbis_) stb_vorbis_seek_start(vorbis_);
  pcmFrame_ = 0;
}

}  // namespace sw

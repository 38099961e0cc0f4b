#include "engine/audio/SoundStream.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Errors.h"
#include "tools/sfxgen/Encode.h"

namespace sw {
namespace {

using Bytes = std::shared_ptr<const std::vector<uint8_t>>;

// A stereo sound whose every frame differs from its neighbours (a chirp and
// a beat apart in the two channels), so a frame dropped or repeated at the
// seam of a loop shows.
sfxgen::Sound Chirp(size_t frames, bool vorbis) {
  sfxgen::Sound s;
  s.name = "chirp";
  s.channels = 2;
  s.sampleRate = 44100;
  s.vorbis = vorbis;
  s.vorbisQuality = 0.5;
  for (size_t i = 0; i < frames; ++i) {
    const double t = static_cast<double>(i) / s.sampleRate;
    s.samples.push_back(
        static_cast<int16_t>(12000 * std::sin(2 * 3.14159265 * (300 + 900 * t) * t)));
    s.samples.push_back(static_cast<int16_t>(9000 * std::sin(2 * 3.14159265 * 523 * t)));
  }
  return s;
}

Bytes Encode(const sfxgen::Sound& s) {
  return std::make_shared<const std::vector<uint8_t>>(s.vorbis ? sfxgen::EncodeOgg(s)
                                                               : sfxgen::EncodeWav(s));
}

struct LoopCase {
  const char* name;
  bool vorbis;
  size_t frames;  // not a multiple of any block or chunk size
  size_t chunk;   // frames asked per read
};

class SoundStreamLoopTest : public ::testing::TestWithParam<LoopCase> {};

TEST_P(SoundStreamLoopTest, TheLastFrameIsFollowedByTheFirstWithNothingBetween) {
  const LoopCase& c = GetParam();
  const Bytes bytes = Encode(Chirp(c.frames, c.vorbis));
  const WavFile whole = SoundStream::DecodeAll(bytes, "chirp");
  // The decoder gives back exactly the frames that were encoded: no padding
  // at either end that a loop would play as a gap.
  ASSERT_EQ(whole.FrameCount(), c.frames);

  auto stream = SoundStream::Open(bytes, "chirp");
  EXPECT_EQ(stream->LengthFrames(), c.frames);
  const size_t total = c.frames * 3 + c.frames / 2;
  std::vector<int16_t> played;
  std::vector<int16_t> chunk(c.chunk * 2);
  while (played.size() < total * 2) {
    ASSERT_EQ(stream->Read(chunk, true), c.chunk);  // a loop always fills what is asked
    played.insert(played.end(), chunk.begin(), chunk.end());
  }
  for (size_t i = 0; i < total * 2; ++i)
    ASSERT_EQ(played[i], whole.samples[i % whole.samples.size()])
        << "frame " << i / 2 << " (pass " << i / 2 / c.frames << ")";
}

INSTANTIATE_TEST_SUITE_P(
    Formats, SoundStreamLoopTest,
    ::testing::Values(LoopCase{"VorbisShort", true, 3001, 1237},
                      LoopCase{"VorbisLongerThanAChunk", true, 22050 + 77, 8192},
                      LoopCase{"VorbisChunkLongerThanTheSound", true, 1500, 4000},
                      LoopCase{"Wav", false, 4410 + 3, 1000}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SoundStreamTest, WithoutLoopTheSoundEndsAndRewindStartsItAgain) {
  const Bytes bytes = Encode(Chirp(5000, true));
  auto stream = SoundStream::Open(bytes, "chirp");
  std::vector<int16_t> room(3000 * 2);
  EXPECT_EQ(stream->Read(room, false), 3000u);
  EXPECT_EQ(stream->Read(room, false), 2000u);
  EXPECT_EQ(stream->Read(room, false), 0u);
  stream->Rewind();
  EXPECT_EQ(stream->Read(room, false), 3000u);
}

TEST(SoundStreamTest, BrokenFilesAreErrorsThatNameTheFile) {
  const std::vector<uint8_t> ogg = sfxgen::EncodeOgg(Chirp(5000, true));
  const std::vector<std::vector<uint8_t>> broken = {
      {},
      {'n', 'o', 'i', 's', 'e', '!', '!', '!', '!', '!', '!', '!'},
      std::vector<uint8_t>(ogg.begin(), ogg.begin() + 40),  // cut inside the headers
  };
  for (const auto& b : broken) {
    try {
      SoundStream::Open(std::make_shared<const std::vector<uint8_t>>(b), "music_level.ogg");
      ADD_FAILURE() << "opened a broken file of " << b.size() << " bytes";
    } catch (const EngineError& e) {
      EXPECT_EQ(std::string(e.what()).rfind("music_level.ogg: ", 0), 0u) << e.what();
    }
  }
}

TEST(SoundStreamTest, AnEmptySoundDoesNotLoopForEver) {
  const Bytes bytes = Encode(Chirp(0, false));
  auto stream = SoundStream::Open(bytes, "empty");
  std::vector<int16_t> room(100 * 2);
  EXPECT_EQ(stream->Read(room, true), 0u);
}

}  // namespace
}  // namespace sw

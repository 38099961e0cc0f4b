/*
 * Builds small WAVE files in memory and checks how WavFile::Parse converts or refuses them. The
 * Wav helper assembles the chunks from little-endian fields, and the tests either parse its result
 * directly or cut bytes off first to damage it. Refusals are compared with the full error text,
 * which starts with the file name given to Parse.
 */
#include "engine/audio/WavFile.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/core/Errors.h"

namespace sw {
namespace {

// Least significant byte first, as RIFF stores numbers: 16 becomes 10 00 00 00 in hex.
void Put32(std::vector<uint8_t>& b, uint32_t v) {
  for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
void Put16(std::vector<uint8_t>& b, uint16_t v) {
  b.push_back(static_cast<uint8_t>(v));
  b.push_back(static_cast<uint8_t>(v >> 8));
}

// A WAVE file with a format chunk, an odd-sized chunk to skip, and `data`.
std::vector<uint8_t> Wav(int format, int channels, int rate, int bits,
                         const std::vector<uint8_t>& data) {
  // The four zeros hold the place of the RIFF size, which is known only once the chunks are in and
  // is filled in at the end.
  std::vector<uint8_t> b = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E', 'f', 'm', 't', ' '};
  Put32(b, 16);
  Put16(b, static_cast<uint16_t>(format));
  Put16(b, static_cast<uint16_t>(channels));
  Put32(b, static_cast<uint32_t>(rate));
  Put32(b, static_cast<uint32_t>(rate * channels * bits / 8));
  Put16(b, static_cast<uint16_t>(channels * bits / 8));
  Put16(b, static_cast<uint16_t>(bits));
  // The size says 3 but four bytes follow; a parser that forgets the pad byte looks for the data
  // chunk one byte too early.
  b.insert(b.end(), {'L', 'I', 'S', 'T', 3, 0, 0, 0, 'a', 'b', 'c', 0});  // padded to even
  b.insert(b.end(), {'d', 'a', 't', 'a'});
  Put32(b, static_cast<uint32_t>(data.size()));
  b.insert(b.end(), data.begin(), data.end());
  const uint32_t riff = static_cast<uint32_t>(b.size() - 8);
  std::memcpy(&b[4], &riff, 4);
  return b;
}

TEST(WavFileTest, ReadsEachSampleFormatAsSixteenBits) {
  struct Case {
    const char* what;
    int format, channels, bits;
    std::vector<uint8_t> data;
    std::vector<int16_t> expected;
  } cases[] = {
      {"16-bit stereo",
       1,
       2,
       16,
       {0x01, 0x00, 0xff, 0xff, 0x00, 0x80, 0xff, 0x7f},
       {1, -1, -32768, 32767}},
      {"8-bit unsigned", 1, 1, 8, {0, 128, 255}, {-32768, 0, 32512}},
      {"24-bit", 1, 1, 24, {0xff, 0x34, 0x12}, {0x1234}},
      {"float, clamped", 3, 1, 32, {0, 0, 0x80, 0x3f, 0, 0, 0, 0xc0}, {32767, -32767}},
  };
  // 8-bit samples are centred on 128 and scaled by 256, so 255 gives 127 * 256 = 32512. The 24-bit
  // value 0x1234ff loses its low byte. The floats are 1.0 and -2.0, the latter clamped to -1.0.
  for (const Case& c : cases) {
    const WavFile w = WavFile::Parse(Wav(c.format, c.channels, 22050, c.bits, c.data), "t.wav");
    EXPECT_EQ(w.channels, c.channels) << c.what;
    EXPECT_EQ(w.sampleRate, 22050) << c.what;
    EXPECT_EQ(w.samples, c.expected) << c.what;
  }
  const WavFile second =
      WavFile::Parse(Wav(1, 1, 8000, 16, std::vector<uint8_t>(16000, 0)), "t.wav");
  // 16000 bytes are 8000 mono 16-bit frames, one second at 8000 Hz.
  EXPECT_FLOAT_EQ(second.Length(), 1.0f);
}

TEST(WavFileTest, RejectsWhatItCannotReadSafely) {
  auto truncated = Wav(1, 1, 8000, 16, std::vector<uint8_t>(100, 0));
  truncated.resize(truncated.size() - 10);  // the data chunk claims more than is there
  auto noData = Wav(1, 1, 8000, 16, {});
  // Removes the id and size of the empty data chunk, so the file ends cleanly after the LIST
  // chunk.
  noData.resize(noData.size() - 8);
  struct Case {
    std::vector<uint8_t> bytes;
    const char* message;
  } cases[] = {
      {{'R', 'I', 'F', 'F'}, "t.wav: not a RIFF WAVE file"},
      {truncated, "t.wav: chunk runs past the end of the file"},
      {noData, "t.wav: no data chunk"},
      {Wav(2, 1, 8000, 4, {0}), "t.wav: unsupported format 2 with 4 bits"},
      {Wav(1, 0, 8000, 16, {}), "t.wav: unsupported channel count 0"},
      {Wav(1, 1, 0, 16, {}), "t.wav: unsupported sample rate 0"},
  };
  for (const Case& c : cases) {
    try {
      WavFile::Parse(c.bytes, "t.wav");
      ADD_FAILURE() << "accepted: " << c.message;
    } catch (const EngineError& e) {
      EXPECT_EQ(std::string(e.what()), c.message);
    }
  }
}

}  // namespace
}  // namespace sw

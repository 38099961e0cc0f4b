/*
 * Turns a description into finished files in memory; writing them to disk is left to the caller.
 * BuildFiles has RenderAll make the sounds, sends each through the Ogg or the WAV encoder by its
 * `vorbis` flag, and gathers names and lengths into clips.json, which goes last. WAV is a fixed
 * header followed by the samples. Ogg is a chain: PCM becomes blocks, blocks become packets, and
 * packets become pages appended to the output.
 */
#include "tools/sfxgen/Encode.h"

#include <vorbis/vorbisenc.h>

#include <cstdio>
#include <stdexcept>

namespace sfxgen {
namespace {

// Lowest byte first, as RIFF wants, whatever the machine's own order: 0x0102 in two bytes goes out
// as 02 01.
void Put(std::vector<uint8_t>& b, uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
void Put(std::vector<uint8_t>& b, const char* tag) {
  b.insert(b.end(), tag, tag + 4);
}

uint32_t Fnv1a(const std::string& s) {
  uint32_t h = 2166136261u;
  for (unsigned char c : s) h = (h ^ c) * 16777619u;
  return h;
}

}  // namespace

std::vector<uint8_t> EncodeWav(const Sound& s) {
  const uint32_t dataBytes = static_cast<uint32_t>(s.samples.size() * 2);
  const uint32_t channels = static_cast<uint32_t>(s.channels);
  const uint32_t rate = static_cast<uint32_t>(s.sampleRate);
  std::vector<uint8_t> b;
  b.reserve(44 + dataBytes);
  Put(b, "RIFF");
  // RIFF counts what follows this field: the 44-byte header less its first 8 bytes, plus the
  // samples. Two samples are 4 data bytes and give 40.
  Put(b, 36 + dataBytes, 4);
  Put(b, "WAVE");
  Put(b, "fmt ");
  Put(b, 16, 4);
  Put(b, 1, 2);  // integer PCM
  Put(b, channels, 2);
  Put(b, rate, 4);
  Put(b, rate * channels * 2, 4);
  Put(b, channels * 2, 2);
  Put(b, 16, 2);
  Put(b, "data");
  Put(b, dataBytes, 4);
  for (int16_t v : s.samples) Put(b, static_cast<uint16_t>(v), 2);
  return b;
}

std::vector<uint8_t> EncodeOgg(const Sound& s) {
  std::vector<uint8_t> out;
  vorbis_info info;
  vorbis_info_init(&info);
  if (vorbis_encode_init_vbr(&info, s.channels, s.sampleRate,
                             static_cast<float>(s.vorbisQuality)) != 0) {
    vorbis_info_clear(&info);
    throw std::runtime_error(s.name + ": the Vorbis encoder takes no such format");
  }
  vorbis_comment comment;
  vorbis_comment_init(&comment);
  vorbis_comment_add_tag(&comment, "TITLE", s.name.c_str());
  vorbis_dsp_state dsp;
  vorbis_block block;
  vorbis_analysis_init(&dsp, &info);
  vorbis_block_init(&dsp, &block);
  ogg_stream_state stream;
  // Masking the top bit keeps the serial number from turning negative as an int.
  ogg_stream_init(&stream, static_cast<int>(Fnv1a(s.name) & 0x7fffffff));

  ogg_page page;
  auto write = [&](const ogg_page& p) {
    out.insert(out.end(), p.header, p.header + p.header_len);
    out.insert(out.end(), p.body, p.body + p.body_len);
  };
  {
    ogg_packet header, commentPacket, codebooks;
    vorbis_analysis_headerout(&dsp, &comment, &header, &commentPacket, &codebooks);
    ogg_stream_packetin(&stream, &header);
    ogg_stream_packetin(&stream, &commentPacket);
    ogg_stream_packetin(&stream, &codebooks);
    // The audio starts on a page of its own, as decoders expect.
    while (ogg_stream_flush(&stream, &page) != 0) write(page);
  }

  const size_t frames = s.Frames();
  const size_t chunk = 4096;
  ogg_packet packet;
  // Runs after each vorbis_analysis_wrote and takes whatever the encoder has ready. A partly
  // filled page stays in the stream until more packets or the final flush push it out.
  auto drain = [&] {
    while (vorbis_analysis_blockout(&dsp, &block) == 1) {
      vorbis_analysis(&block, nullptr);
      vorbis_bitrate_addblock(&block);
      while (vorbis_bitrate_flushpacket(&dsp, &packet)) {
        ogg_stream_packetin(&stream, &packet);
        while (ogg_stream_pageout(&stream, &page) != 0) write(page);
      }
    }
  };
  for (size_t at = 0; at < frames; at += chunk) {
    const size_t n = std::min(chunk, frames - at);
    // The library wants one float array per channel, so interleaved samples are split here: frame
    // 5 of a stereo sound comes from samples 10 and 11.
    float** buffer = vorbis_analysis_buffer(&dsp, static_cast<int>(n));
    for (size_t i = 0; i < n; ++i)
      for (int c = 0; c < s.channels; ++c)
        buffer[c][i] =
            s.samples[(at + i) * static_cast<size_t>(s.channels) + static_cast<size_t>(c)] /
            32768.0f;
    vorbis_analysis_wrote(&dsp, static_cast<int>(n));
    drain();
  }
  vorbis_analysis_wrote(&dsp, 0);  // end of stream: the last page carries the exact length
  drain();
  while (ogg_stream_flush(&stream, &page) != 0) write(page);

  // Torn down in reverse order of setup; the DSP state refers to `info`, so that goes last.
  ogg_stream_clear(&stream);
  vorbis_block_clear(&block);
  vorbis_dsp_clear(&dsp);
  vorbis_comment_clear(&comment);
  vorbis_info_clear(&info);
  return out;
}

std::vector<OutputFile> BuildFiles(const Description& d) {
  std::vector<OutputFile> files;
  std::string manifest = "[\n";
  const std::vector<Sound> sounds = RenderAll(d);
  for (size_t i = 0; i < sounds.size(); ++i) {
    const Sound& s = sounds[i];
    const bool ogg = s.vorbis;
    files.push_back({s.name + (ogg ? ".ogg" : ".wav"), ogg ? EncodeOgg(s) : EncodeWav(s)});
    char line[160];
    // The last record gets no comma, since JSON allows none before the closing bracket.
    std::snprintf(line, sizeof line, "  {\"name\": \"%s\", \"length\": %.3f}%s\n", s.name.c_str(),
                  s.Seconds(), i + 1 < sounds.size() ? "," : "");
    manifest += line;
  }
  manifest += "]\n";
  files.push_back({"clips.json", std::vector<uint8_t>(manifest.begin(), manifest.end())});
  return files;
}

}  // namespace sfxgen

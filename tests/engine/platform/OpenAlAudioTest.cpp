#include "engine/platform/openal/OpenAlAudio.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

#include "engine/audio/AudioMix.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/WavFile.h"
#include "engine/core/Services.h"
#include "engine/core/World.h"
#include "engine/io/Files.h"
#include "tests/support/WorldFixture.h"
#include "tools/sfxgen/Encode.h"

namespace sw {
namespace {

// OpenAL Soft's "wave" driver mixes in real time into a WAV file instead of a
// sound card, so what the backend played can be measured: a 440 Hz clip, its
// pitch, and one-shots that overlap.
class OpenAlAudioTest : public test::WorldTest {
 protected:
  void SetUp() override {
    dir = std::filesystem::temp_directory_path() / ("starward-openal-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    std::ofstream(dir / "alsoft.conf")
        << "[general]\ndrivers = wave\nfrequency = 44100\ndither = false\n"
        << "channels = mono\nsample-type = int16\n[wave]\nfile = " << (dir / "mix.wav").string()
        << "\n";
    setenv("ALSOFT_CONF", (dir / "alsoft.conf").c_str(), 1);
    WriteTone(dir / "tone.wav", 440, 0.3f, 0.4f);

    source = world.CreateEntity("Speaker").AddComponent<AudioSource>();
    clip = std::make_shared<AudioClip>(AudioClip{"tone", 0.3f});
  }
  void TearDown() override { std::filesystem::remove_all(dir); }

  static void WriteTone(const std::filesystem::path& path, float hz, float seconds, float amplitude,
                        bool vorbis = false) {
    sfxgen::Sound tone;
    tone.name = path.stem().string();
    tone.vorbis = vorbis;
    const int n = static_cast<int>(seconds * tone.sampleRate);
    for (int i = 0; i < n; ++i)
      tone.samples.push_back(static_cast<int16_t>(
          amplitude * 32767 * std::sin(2 * 3.14159265 * hz * i / tone.sampleRate)));
    const auto b = vorbis ? sfxgen::EncodeOgg(tone) : sfxgen::EncodeWav(tone);
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
  }

  // Plays what `play` starts for `seconds` of real time and returns the mix.
  template <class F>
  WavFile Record(F&& play, float seconds) {
    {
      auto audio = std::make_shared<OpenAlAudio>(world, dir);
      if (audio->IsSilent()) return {};
      world.GetServices().Set<AudioBackend>(audio);
      backend = audio.get();
      play();
      // Frames as the game runs them, each topping up the streams.
      const auto end = std::chrono::steady_clock::now() + std::chrono::duration<float>(seconds);
      while (std::chrono::steady_clock::now() < end) {
        audio->Update(AudioMix::Of(world));
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
      }
      world.GetServices().Set<AudioBackend>(std::shared_ptr<AudioBackend>());
      backend = nullptr;
    }  // closing the device finishes the file
    return WavFile::Parse(ReadFileOrThrow(dir / "mix.wav"), "mix.wav");
  }

  // Frequency from the rising crossings, with hysteresis so that the faint
  // noise of the silent stretches counts for nothing, and the loudest sample.
  static void Measure(const WavFile& w, double& hz, int& peak) {
    constexpr int kThreshold = 1000;
    int crossings = 0, first = -1, last = -1;
    bool low = false;
    peak = 0;
    for (size_t i = 0; i < w.samples.size(); ++i) {
      const int v = w.samples[i];
      peak = std::max(peak, std::abs(v));
      if (v < -kThreshold) low = true;
      if (low && v > kThreshold) {
        low = false;
        if (first < 0) first = static_cast<int>(i);
        last = static_cast<int>(i);
        ++crossings;
      }
    }
    hz = crossings > 1 ? (crossings - 1) * static_cast<double>(w.sampleRate) / (last - first) : 0;
  }

  std::filesystem::path dir;
  AudioSource* source = nullptr;
  std::shared_ptr<AudioClip> clip;
  OpenAlAudio* backend = nullptr;  // while Record runs
};

TEST_F(OpenAlAudioTest, PitchChangesTheFrequencyHeard) {
  double hz = 0;
  int peak = 0;
  const WavFile normal = Record([&] { source->PlayOneShot(clip); }, 0.6f);
  if (normal.samples.empty()) GTEST_SKIP() << "OpenAL Soft's wave driver did not open";
  Measure(normal, hz, peak);
  EXPECT_NEAR(hz, 440, 10);
  source->pitch = 1.5f;
  Measure(Record([&] { source->PlayOneShot(clip); }, 0.6f), hz, peak);
  EXPECT_NEAR(hz, 660, 15);
}

TEST_F(OpenAlAudioTest, OneShotsOverlapAndStopSilencesTheSource) {
  double hz = 0;
  int single = 0, both = 0;
  const WavFile one = Record([&] { source->PlayOneShot(clip); }, 0.6f);
  if (one.samples.empty()) GTEST_SKIP() << "OpenAL Soft's wave driver did not open";
  Measure(one, hz, single);
  Measure(Record(
              [&] {
                source->PlayOneShot(clip);
                source->PlayOneShot(clip);
              },
              0.6f),
          hz, both);
  // Two copies of the clip started together add up: nothing was cut off.
  EXPECT_GT(both, single * 3 / 2);

  int afterStop = 0;
  Measure(Record(
              [&] {
                source->PlayOneShot(clip);
                source->Stop();
              },
              0.4f),
          hz, afterStop);
  EXPECT_LT(afterStop, single / 4);
}

TEST_F(OpenAlAudioTest, AStreamedLoopPlaysOnPastItsQueueWithoutAGap) {
  // 44 whole periods in 0.1 s: the loop's seam falls between two periods.
  WriteTone(dir / "hum.ogg", 441, 4400.0f / 44100, 0.4f, true);
  source->clip = std::make_shared<AudioClip>(AudioClip{"hum", 0.1f});
  source->loop = true;
  int streams = 0;
  const WavFile w = Record(
      [&] {
        source->Play();
        streams = backend->PlayingStreams();
      },
      1.6f);  // twice what the stream's buffers hold at once
  if (w.samples.empty()) GTEST_SKIP() << "OpenAL Soft's wave driver did not open";
  EXPECT_EQ(streams, 1);
  size_t first = 0;
  while (first < w.samples.size() && std::abs(w.samples[first]) < 3000) ++first;
  const size_t last = first + static_cast<size_t>(1.2 * w.sampleRate);
  ASSERT_LT(last, w.samples.size());
  // Each 100-sample period of the tone swings past half its height; a gap
  // between buffers, or at the loop's seam, would leave a period flat.
  for (size_t at = first; at + 100 < last; at += 100) {
    int swing = 0;
    for (size_t i = at; i < at + 100; ++i) swing = std::max(swing, std::abs(int{w.samples[i]}));
    ASSERT_GT(swing, 6000) << "a gap " << (at - first) * 1000.0 / w.sampleRate << " ms in";
  }
  double hz = 0;
  int peak = 0;
  Measure(WavFile{w.channels, w.sampleRate,
                  std::vector<int16_t>(w.samples.begin() + first, w.samples.begin() + last)},
          hz, peak);
  EXPECT_NEAR(hz, 441, 5);
}

TEST_F(OpenAlAudioTest, SlowMotionLowersThePitchAndMuteSilencesEverything) {
  double hz = 0;
  int peak = 0;
  const WavFile slow = Record(
      [&] {
        world.Time().timeScale = 0.25f;
        for (int i = 0; i < 30; ++i) world.Tick(1.0f / 60);  // the glide runs its course
        source->PlayOneShot(clip);
      },
      0.6f);
  if (slow.samples.empty()) GTEST_SKIP() << "OpenAL Soft's wave driver did not open";
  Measure(slow, hz, peak);
  EXPECT_NEAR(hz, 440 * AudioMix::kSlowPitch, 10);

  world.Time().timeScale = 1;
  AudioMix::Of(world).SetMuted(true);
  Measure(Record([&] { source->PlayOneShot(clip); }, 0.4f), hz, peak);
  EXPECT_LT(peak, 50);
}

TEST_F(OpenAlAudioTest, AMissingClipIsLoggedAndPlaysNothing) {
  auto missing = std::make_shared<AudioClip>(AudioClip{"nothing-here", 1});
  const WavFile w = Record([&] { source->PlayOneShot(missing); }, 0.2f);
  if (w.sampleRate == 0) GTEST_SKIP() << "OpenAL Soft's wave driver did not open";
  int peak = 0;
  double hz = 0;
  Measure(w, hz, peak);
  EXPECT_LT(peak, 50);
  bool logged = false;
  for (const auto& line : world.GetLog().Captured())
    logged = logged || line.find("Audio: clip 'nothing-here' not loaded") == 0;
  EXPECT_TRUE(logged);
}

TEST_F(OpenAlAudioTest, MusicWhoseFileArrivesLateStartsThenUnlessStoppedMeanwhile) {
  // A browser writes the music into the asset folder after the title has asked for it.
  struct Case {
    const char* what;
    bool loop;
    bool stoppedBeforeArrival;
    bool heard;
  };
  const Case cases[] = {
      {"looping music, still wanted", true, false, true},
      {"looping music, stopped meanwhile", true, true, false},
      {"a sound played once is not played late", false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove(dir / "late.ogg");
    source->clip = std::make_shared<AudioClip>(AudioClip{"late", 0.3f});
    source->loop = c.loop;
    int before = 0;
    const WavFile w = Record(
        [&] {
          source->Play();
          before = backend->PlayingStreams();
          WriteTone(dir / "late.ogg", 441, 0.3f, 0.4f, true);
          if (c.stoppedBeforeArrival) source->Stop();
          backend->FilesArrived();
        },
        0.5f);
    if (w.samples.empty()) GTEST_SKIP() << "OpenAL Soft's wave driver did not open";
    EXPECT_EQ(before, 0);  // nothing to play when it was asked
    double hz = 0;
    int peak = 0;
    Measure(w, hz, peak);
    if (c.heard) {
      EXPECT_GT(peak, 6000);
      EXPECT_NEAR(hz, 441, 10);
    } else {
      EXPECT_LT(peak, 50);
    }
  }
}

}  // namespace
}  // namespace sw

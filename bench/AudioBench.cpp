// Sound costs that a frame pays. Streaming: decoding the level's music in the
// stream's buffer-sized pieces, as a multiple of real time (how many seconds
// of music one second of one core decodes), and heap allocations per refill.
// Headless: a recorded one-shot once the record buffer is full, which the
// game makes several of per frame. Both should allocate nothing.

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "bench/AllocationCounter.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/SoundStream.h"
#include "engine/core/World.h"
#include "engine/io/Files.h"
#include "engine/platform/headless/HeadlessPlatform.h"
#include "engine/platform/headless/RecordingAudioBackend.h"
#include "engine/platform/openal/OpenAlAudio.h"

namespace {

void BM_StreamMusicRefill(benchmark::State& state) {
  const std::string path = STARWARD_ASSETS_DIR "/audio/music_level.ogg";
  auto bytes = std::make_shared<const std::vector<uint8_t>>(sw::ReadFileOrThrow(path));
  auto stream = sw::SoundStream::Open(bytes, path);
  std::vector<int16_t> buffer(static_cast<size_t>(sw::OpenAlAudio::kStreamFrames) * 2);
  size_t frames = 0;
  const long before = sw::bench::AllocationCount();
  for (auto _ : state) {
    frames += stream->Read(buffer, true);
    benchmark::DoNotOptimize(buffer.data());
  }
  const double refills = static_cast<double>(state.iterations());
  state.counters["allocs_per_refill"] =
      static_cast<double>(sw::bench::AllocationCount() - before) / refills;
  state.counters["realtime_x"] = benchmark::Counter(
      static_cast<double>(frames) / stream->SampleRate(), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_StreamMusicRefill)->Unit(benchmark::kMicrosecond);

void BM_HeadlessOneShot(benchmark::State& state) {
  sw::World world;
  world.GetLog().SetEcho(false);
  world.CreateScene("Bench");
  sw::HeadlessPlatform platform = sw::HeadlessPlatform::Install(world);
  auto* source = world.CreateEntity("Speaker").AddComponent<sw::AudioSource>();
  auto clip = std::make_shared<sw::AudioClip>(sw::AudioClip{"sfx_explosion_small", 0.55f});
  for (size_t i = 0; i < platform.audio->Records().Capacity(); ++i) source->PlayOneShot(clip);
  const long before = sw::bench::AllocationCount();
  for (auto _ : state) source->PlayOneShot(clip);
  state.counters["allocs_per_call"] = static_cast<double>(sw::bench::AllocationCount() - before) /
                                      static_cast<double>(state.iterations());
}
BENCHMARK(BM_HeadlessOneShot);

}  // namespace

BENCHMARK_MAIN();

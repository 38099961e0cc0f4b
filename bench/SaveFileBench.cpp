// Encode and decode of a typical progress: six statistics, a dozen levels with medals, two
// running upgrades. A save happens at the end of each level and once per shop item shown.
// The SaveToDisk cases time the real save path, SaveSystem::Save into save.dat of a data
// directory beside the game's own (on the disk the game saves to; the player's save.dat is never
// touched): encode, then the atomic replace with its two syncs when the progress changed, or no
// file work when it did not (the shop's case).
//
// The frame loops play frames at 60 per second on the desktop's background writes, saving
// changed progress every frame or every tenth frame, or the shop's six unchanged saves in one
// frame, and print what the saves cost the main thread (each save call, and the frame that
// saved) as mean, 99th percentile and worst, next to the file work each write took on the writer
// thread (encoding, then the atomic replace, happen there).

#include <benchmark/benchmark.h>

#include "bench/FrameTimer.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

#include "engine/core/World.h"
#include "engine/io/Files.h"
#include "game/progress/SaveDataCodec.h"
#include "game/progress/SaveFile.h"
#include "game/progress/SaveSystem.h"

namespace {

starward::SaveData TypicalProgress() {
  starward::SaveData d;
  d.lives = 5;
  d.money = 12345;
  for (int i = 1; i <= 12; ++i) {
    const std::string level = "Level " + std::to_string(i);
    d.achievementList[level] =
        std::make_shared<starward::Medals>(starward::Medals{i % 2 == 0, i % 3 == 0, i % 5 == 0});
    if (i <= 10) d.levelCompleted[level] = true;
  }
  d.statsTimer["Blaster"] =
      static_cast<std::int64_t>((std::uint64_t{2} << 62) | 638515503301234567);
  d.statsTimer["Shield"] = static_cast<std::int64_t>((std::uint64_t{2} << 62) | 638516160000000000);
  for (const char* name : {"Blaster", "Missile", "Health", "MegaBomb", "Shield", "Laser"}) {
    d.stats.push_back({name, 2, std::vector<float>{1, 2, 5, 10, 20, 40}});
  }
  return d;
}

void BM_SaveFileEncode(benchmark::State& state) {
  const starward::SaveData data = TypicalProgress();
  std::size_t bytes = 0;
  for (auto _ : state) {
    auto encoded = starward::SaveFile::Encode(data);
    bytes = encoded.size();
    benchmark::DoNotOptimize(encoded);
  }
  state.counters["file_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_SaveFileEncode)->Unit(benchmark::kMicrosecond);

void BM_SaveFileDecode(benchmark::State& state) {
  const auto encoded = starward::SaveFile::Encode(TypicalProgress());
  for (auto _ : state) {
    auto data = starward::SaveFile::Decode(encoded);
    benchmark::DoNotOptimize(data);
  }
}
BENCHMARK(BM_SaveFileDecode)->Unit(benchmark::kMicrosecond);

void BM_SaveFileEncodeDecode(benchmark::State& state) {
  const starward::SaveData data = TypicalProgress();
  for (auto _ : state) {
    auto back = starward::SaveFile::Decode(starward::SaveFile::Encode(data));
    benchmark::DoNotOptimize(back);
  }
}
BENCHMARK(BM_SaveFileEncodeDecode)->Unit(benchmark::kMicrosecond);

// A world for the log, and a data directory of its own beside the game's, for the lifetime of
// one case.
class DiskFixture {
 public:
  DiskFixture() : dir_(BenchDirectory()) {
    std::filesystem::create_directories(dir_);
    sw::SetDataDirectory(dir_);
    world_.GetLog().SetEcho(false);
    world_.MakeCurrent();
  }
  ~DiskFixture() {
    sw::SetDataDirectory({});
    std::filesystem::remove_all(dir_);
  }
  sw::World& World() { return world_; }
  const std::filesystem::path& Directory() const { return dir_; }

 private:
  static std::filesystem::path BenchDirectory() {
    sw::SetDataDirectory({});
    const std::filesystem::path game = sw::DataDirectory();
    return game.parent_path() /
           (game.filename().string() + "-save-bench-" + std::to_string(::getpid()));
  }

  std::filesystem::path dir_;
  sw::World world_;
};

void BM_SaveToDiskChanged(benchmark::State& state) {
  DiskFixture disk;
  starward::SaveData data = TypicalProgress();
  for (auto _ : state) {
    ++data.money;
    starward::SaveSystem::Save(data);
  }
}
BENCHMARK(BM_SaveToDiskChanged)->Iterations(200)->Unit(benchmark::kMicrosecond);

void BM_SaveToDiskUnchanged(benchmark::State& state) {
  DiskFixture disk;
  const starward::SaveData data = TypicalProgress();
  starward::SaveSystem::Save(data);
  for (auto _ : state) starward::SaveSystem::Save(data);
}
BENCHMARK(BM_SaveToDiskUnchanged)->Unit(benchmark::kMicrosecond);

// Background writes: what a changed save holds the frame for (a copy of the progress handed
// over; the writer encodes it), with the 99th percentile and the worst of the run, back to back
// rather than at frame rate, on the thread's CPU clock and the wall clock; each write is let
// finish outside the timing. A fixed count of saves: timed until its calls add up to the
// library's minimum time, the loop would wait for some 20,000 writes and their syncs, which a
// busy disk takes many minutes over.
void BM_SaveToDiskBackground(benchmark::State& state) {
  DiskFixture disk;
  starward::SaveSystem::SetBackgroundWrites(true);
  starward::SaveData data = TypicalProgress();
  sw::bench::FrameTimer timer;
  timer.Reserve(static_cast<size_t>(state.max_iterations));
  for (auto _ : state) {
    ++data.money;
    timer.Time([&] { starward::SaveSystem::Save(data); });
    state.PauseTiming();
    starward::SaveSystem::Load<starward::SaveData>();  // waits for the write
    state.ResumeTiming();
  }
  starward::SaveSystem::SetBackgroundWrites(false);
  timer.Report(state, "save_");
}
BENCHMARK(BM_SaveToDiskBackground)->Iterations(300)->Unit(benchmark::kMicrosecond);

struct Spread {
  double mean = 0, p99 = 0, worst = 0;
  std::size_t count = 0;
};

Spread SpreadOf(std::vector<double> samples) {
  Spread s;
  s.count = samples.size();
  if (samples.empty()) return s;
  std::sort(samples.begin(), samples.end());
  double sum = 0;
  for (double v : samples) sum += v;
  s.mean = sum / static_cast<double>(samples.size());
  // The smallest sample that 99% of the samples do not exceed.
  const std::size_t rank = (samples.size() * 99 + 99) / 100;
  s.p99 = samples[rank - 1];
  s.worst = samples.back();
  return s;
}

void PrintRow(const char* what, const Spread& s) {
  std::printf("  %-40s %6zu  %9.1f  %9.1f  %9.1f\n", what, s.count, s.mean, s.p99, s.worst);
}

// Plays `frames` frames at 60 per second with background writes on; every `every` frames it
// saves `perFrame` times, changed progress or not, and prints what the saves cost the main
// thread: each save call (gathering the record aside, hand-over), the frame's tick (which logs
// the saves that ended), and the whole frame's saves and tick, beside the file work of each write
// on the writer thread.
void FrameLoop(const char* title, int frames, int every, int perFrame, bool changed) {
  using Clock = std::chrono::steady_clock;
  using Micros = std::chrono::duration<double, std::micro>;
  DiskFixture disk;
  starward::SaveSystem::SetBackgroundWrites(true);
  std::vector<double> fileWork;
  starward::SaveSystem::SetFileWorkObserver(
      [&fileWork](std::chrono::nanoseconds took) { fileWork.push_back(Micros(took).count()); });
  starward::SaveData data = TypicalProgress();
  starward::SaveSystem::Load<starward::SaveData>();  // as the game starts: no file yet
  starward::SaveSystem::Save(data);
  starward::SaveSystem::Load<starward::SaveData>();
  fileWork.clear();
  const auto samples = static_cast<std::size_t>(frames * perFrame);
  std::vector<double> call, tick, frame, quiet, frameCpu;
  frameCpu.reserve(samples);
  call.reserve(samples);
  tick.reserve(samples);
  frame.reserve(samples);
  quiet.reserve(samples);
  const auto period = std::chrono::microseconds(16667);
  auto next = Clock::now() + period;
  for (int f = 0; f < frames; ++f) {
    const bool saves = f % every == 0;
    const double cpuStart = sw::bench::ThreadCpuNs();
    const auto start = Clock::now();
    for (int i = 0; saves && i < perFrame; ++i) {
      const auto before = Clock::now();
      // As the stats store saves: the progress gathered into a record of its own, handed over.
      starward::SaveData progress = data;
      if (changed) data.money = ++progress.money;
      starward::SaveSystem::Save(std::move(progress));
      call.push_back(Micros(Clock::now() - before).count());
    }
    const auto saved = Clock::now();
    disk.World().Tick(1.0f / 60);
    const auto end = Clock::now();
    if (saves) {
      tick.push_back(Micros(end - saved).count());
      frame.push_back(Micros(end - start).count());
      frameCpu.push_back((sw::bench::ThreadCpuNs() - cpuStart) / 1000);
    } else {
      quiet.push_back(Micros(end - saved).count());
    }
    std::this_thread::sleep_until(next);
    next += period;
  }
  starward::SaveSystem::Load<starward::SaveData>();  // waits for the last write
  starward::SaveSystem::SetFileWorkObserver(nullptr);
  starward::SaveSystem::SetBackgroundWrites(false);
  std::printf("\n%s, %d frames at 60 per second (microseconds)\n", title, frames);
  std::printf("  %-40s %6s  %9s  %9s  %9s\n", "", "count", "mean", "p99", "worst");
  PrintRow("main thread: save call", SpreadOf(call));
  PrintRow("main thread: tick of a frame that saved", SpreadOf(tick));
  PrintRow("main thread: a frame's saves and tick", SpreadOf(frame));
  PrintRow("  the same, on the thread's CPU clock", SpreadOf(frameCpu));
  if (!quiet.empty()) PrintRow("main thread: tick of a frame without", SpreadOf(quiet));
  PrintRow("writer thread: file work per write", SpreadOf(fileWork));
}

}  // namespace

// The frame loops first (--frames=N sets the frames of the loops, 600 unless told; the changed
// save every tenth frame plays four times as many; 0 skips them), then the Google Benchmark
// cases.
int main(int argc, char** argv) {
  int frames = 600;
  for (int i = 1; i < argc; ++i) {
    if (std::strncmp(argv[i], "--frames=", 9) == 0) {
      frames = std::max(0, std::atoi(argv[i] + 9));
      for (int j = i; j + 1 < argc; ++j) argv[j] = argv[j + 1];
      --argc;
      --i;
    }
  }
  if (frames > 0) {
    FrameLoop("A changed save every frame", frames, 1, 1, true);
    FrameLoop("A changed save every 10 frames", frames * 4, 10, 1, true);
    FrameLoop("Six unchanged saves (a shop refresh) every 10 frames", frames, 10, 6, false);
    std::printf("\n");
    std::fflush(stdout);
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}

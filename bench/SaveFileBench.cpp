// Encode and decode of a typical progress: six statistics, a dozen levels with medals, two
// running upgrades. A save happens at the end of each level and once per shop item shown.
// The SaveToDisk cases time the real save path, SaveSystem::Save into save.dat of a data
// directory under the system's temporary folder (TMPDIR): encode, then the atomic replace with
// its two syncs when the progress changed, or no file work when it did not (the shop's case).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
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

// A world for the log, and a data directory of its own, for the lifetime of one case.
class DiskFixture {
 public:
  DiskFixture()
      : dir_(std::filesystem::temp_directory_path() /
             ("starward-save-bench-" + std::to_string(::getpid()))) {
    std::filesystem::create_directories(dir_);
    sw::SetDataDirectory(dir_);
    world_.GetLog().SetEcho(false);
    world_.MakeCurrent();
  }
  ~DiskFixture() {
    sw::SetDataDirectory({});
    std::filesystem::remove_all(dir_);
  }

 private:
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
BENCHMARK(BM_SaveToDiskChanged)->Unit(benchmark::kMicrosecond);

void BM_SaveToDiskUnchanged(benchmark::State& state) {
  DiskFixture disk;
  const starward::SaveData data = TypicalProgress();
  starward::SaveSystem::Save(data);
  for (auto _ : state) starward::SaveSystem::Save(data);
}
BENCHMARK(BM_SaveToDiskUnchanged)->Unit(benchmark::kMicrosecond);

// Background writes: what a changed save holds the frame for (encode and queue), with the
// 99th percentile and the worst of the run; each write is let finish outside the timing.
void BM_SaveToDiskBackground(benchmark::State& state) {
  DiskFixture disk;
  starward::SaveSystem::SetBackgroundWrites(true);
  starward::SaveData data = TypicalProgress();
  std::vector<double> held;
  for (auto _ : state) {
    ++data.money;
    const auto start = std::chrono::steady_clock::now();
    starward::SaveSystem::Save(data);
    held.push_back(
        std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start)
            .count());
    state.PauseTiming();
    starward::SaveSystem::Load<starward::SaveData>();  // waits for the write
    state.ResumeTiming();
  }
  starward::SaveSystem::SetBackgroundWrites(false);
  std::sort(held.begin(), held.end());
  if (!held.empty()) {
    state.counters["p99_us"] = held[held.size() * 99 / 100];
    state.counters["worst_us"] = held.back();
  }
}
BENCHMARK(BM_SaveToDiskBackground)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();

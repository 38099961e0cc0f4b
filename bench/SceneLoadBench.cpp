// Scene loading: a whole scene of 5,000 entities at once, and the longest
// main-thread slice of an asynchronous load of the same scene, with the file
// work on a worker thread and with everything in slices on the main thread.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "engine/core/World.h"
#include "engine/scene/EngineTypes.h"
#include "engine/scene/Registry.h"
#include "engine/scene/SceneManager.h"

namespace {

namespace fs = std::filesystem;

// 1,000 roots with four children each; every entity has two components, and
// each root's spawner refers to its first child, so references resolve too.
fs::path WriteScene() {
  fs::path root = fs::temp_directory_path() / "starward-scene-bench";
  fs::create_directories(root / "scenes");
  std::ofstream out(root / "scenes" / "Big.json");
  out << "{\"entities\": [\n";
  for (int i = 0; i < 1000; ++i) {
    std::string name = "Group" + std::to_string(i);
    out << (i ? ",\n" : "") << "{\"name\": \"" << name << "\", \"position\": [" << i
        << ", 0, 1.5], \"rotation\": [0, 90, 0], \"components\": ["
        << "{\"type\": \"Mover\", \"velocity\": [0, 0, 1]},"
        << "{\"type\": \"Spawner\", \"prefab\": \"" << name << "/Child0\", \"offset\": [0, 1, 0]}"
        << "], \"children\": [";
    for (int c = 0; c < 4; ++c)
      out << (c ? "," : "") << "{\"name\": \"Child" << c
          << "\", \"tag\": \"Enemy\", \"position\": [" << c
          << ", 2, 0], \"components\": [{\"type\": \"Logger\", \"lifecycle\": false, "
          << "\"prefix\": \"e\"}, {\"type\": \"Mover\", \"velocity\": [1, 0, 0]}]}";
    out << "]}";
  }
  out << "\n]}\n";
  return root;
}

const fs::path& Root() {
  static const fs::path root = [] {
    sw::RegisterEngineTypes(sw::Registry::Instance());
    return WriteScene();
  }();
  return root;
}

void BM_LoadScene5000(benchmark::State& state) {
  sw::World world;
  world.GetLog().SetEcho(false);
  sw::SceneManager& scenes = sw::SceneManager::Of(world);
  scenes.SetAssetRoot(Root().string());
  for (auto _ : state) {
    scenes.LoadScene("Big");
    // A scene runs a frame before the next replaces it: its components have
    // started, as in play.
    state.PauseTiming();
    world.Tick(1.0f / 60);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_LoadScene5000)->Unit(benchmark::kMillisecond);

// The part of a load that is JSON parsing alone.
void BM_ParseScene5000(benchmark::State& state) {
  std::string text, error;
  sw::ReadTextFile((Root() / "scenes" / "Big.json").string(), text, error);
  for (auto _ : state) benchmark::DoNotOptimize(sw::SceneManager::ParseJson(text, "Big.json"));
  state.counters["bytes"] = static_cast<double>(text.size());
}
BENCHMARK(BM_ParseScene5000)->Unit(benchmark::kMillisecond);

void AsyncSlices(benchmark::State& state, bool worker) {
  sw::World world;
  world.GetLog().SetEcho(false);
  sw::SceneManager& scenes = sw::SceneManager::Of(world);
  scenes.SetAssetRoot(Root().string());
  scenes.GetSettings().workerThread = worker;
  double longest = 0, switchSlice = 0;
  size_t polls = 0;
  for (auto _ : state) {
    auto op = scenes.LoadSceneAsync("Big");
    polls = 0;
    while (!op->IsDone()) {
      bool switching = op->Progress() >= 0.9f;
      auto t0 = std::chrono::steady_clock::now();
      scenes.Poll();
      double ms =
          std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
      if (switching)
        switchSlice = std::max(switchSlice, ms);
      else
        longest = std::max(longest, ms);
      ++polls;
      world.Tick(1.0f / 60);
      if (worker && !op->IsDone()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }
  state.counters["longest_build_slice_ms"] = longest;
  state.counters["switch_slice_ms"] = switchSlice;
  state.counters["frames"] = static_cast<double>(polls);
}

void BM_AsyncLoadWorkerThread(benchmark::State& state) {
  AsyncSlices(state, true);
}
void BM_AsyncLoadSlicedMainThread(benchmark::State& state) {
  AsyncSlices(state, false);
}
BENCHMARK(BM_AsyncLoadWorkerThread)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_AsyncLoadSlicedMainThread)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

BENCHMARK_MAIN();

// Scene loading: a whole scene of 5,000 entities at once, and the longest
// main-thread slice of an asynchronous load of the same scene, with the file
// work on a worker thread and with everything in slices on the main thread.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <time.h>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "engine/core/Entity.h"
#include "engine/core/World.h"
#include "engine/diagnostics/Logger.h"
#include "engine/diagnostics/Mover.h"
#include "engine/platform/Allocator.h"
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

// Each asynchronous case's worst frames over all its loads, printed after the
// table, worst first: the one figure a player would feel.
struct LoadSummary {
  std::string name;
  double worst = 0, loading = 0, switching = 0, after = 0, steady = 0;
  double worstCpu = 0;  // the main thread's own time in its costliest frame
  double loadingMedian = 0, switchingMedian = 0;
};
std::vector<LoadSummary>& Summaries() {
  static std::vector<LoadSummary> summaries;
  return summaries;
}

const fs::path& Root() {
  static const fs::path root = [] {
    sw::TuneAllocatorForFrames();  // as the game's executables do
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

// The same text through nlohmann's own parser into the same document type,
// to compare with the one above: our reader (engine/scene/JsonReader.h) has to
// be no slower to stay, since it is kept for what nlohmann's parser does not
// do: refusing a key written twice, and parsing a scene in slices over frames.
void BM_ParseScene5000WithNlohmann(benchmark::State& state) {
  std::string text, error;
  sw::ReadTextFile((Root() / "scenes" / "Big.json").string(), text, error);
  for (auto _ : state) benchmark::DoNotOptimize(sw::Json::parse(text));
  state.counters["bytes"] = static_cast<double>(text.size());
}
BENCHMARK(BM_ParseScene5000WithNlohmann)->Unit(benchmark::kMillisecond);

// The switch alone, without files: a staging scene of 5,000 entities (1,000
// roots of four children, two components each) replaces a running one of
// the same shape; timed are the switch (the old scene's ending, the new one's
// creation and enable) and the frame after it, which runs the starts.
void BM_SwitchScene5000(benchmark::State& state) {
  Root();
  sw::World world;
  world.GetLog().SetEcho(false);
  auto build = [&] {
    auto staging = world.NewStagingScene("Big");
    for (int i = 0; i < 1000; ++i) {
      sw::Entity& root = world.BuildEntity("Group", nullptr, staging.get());
      root.AddComponent<sw::Mover>()->velocity = {0, 0, 1};
      root.AddComponent<sw::Logger>()->lifecycle = false;
      for (int c = 0; c < 4; ++c) {
        sw::Entity& child = world.BuildEntity("Child", &root, nullptr);
        child.AddComponent<sw::Logger>()->lifecycle = false;
        child.AddComponent<sw::Mover>()->velocity = {1, 0, 0};
      }
    }
    return staging;
  };
  world.ReplaceScenes(build());
  world.Tick(1.0f / 60);
  std::vector<double> switchMs, frameMs;
  for (auto _ : state) {
    state.PauseTiming();
    auto staging = build();
    // The running scene's frames and the freeing of the previous one are
    // steady play, not the switch.
    for (int i = 0; i < 12; ++i) world.Tick(1.0f / 60);
    state.ResumeTiming();
    auto t0 = std::chrono::steady_clock::now();
    world.ReplaceScenes(std::move(staging));
    auto t1 = std::chrono::steady_clock::now();
    world.Tick(1.0f / 60);
    auto t2 = std::chrono::steady_clock::now();
    switchMs.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
    frameMs.push_back(std::chrono::duration<double, std::milli>(t2 - t1).count());
  }
  std::sort(switchMs.begin(), switchMs.end());
  std::sort(frameMs.begin(), frameMs.end());
  state.counters["switch_median_ms"] = switchMs[switchMs.size() / 2];
  state.counters["next_frame_median_ms"] = frameMs[frameMs.size() / 2];
}
BENCHMARK(BM_SwitchScene5000)->Unit(benchmark::kMillisecond);

// Every frame of an asynchronous load is timed whole (poll and tick), from
// the request until what the load parsed and the old scene have been freed:
// the frames while it loads, the two frames of the switch, and the frames
// after it. The switch's first frame is the one whose poll finishes building:
// right after its tick the old scene ends (5,000 entities, as a scene of the
// same file is already running); in the second the poll creates and enables
// the new scene and the tick runs its starts.
//
// The argument 0 runs it with glibc's default allocator settings instead, to
// show what the allocator tuning is for.
void AsyncSlices(benchmark::State& state, bool worker) {
  Root();
  bool tuned = state.range(0) != 0;
#if defined(__GLIBC__)
  if (!tuned) mallopt(M_MXFAST, 64 * sizeof(size_t) / 4);  // glibc's default
#endif
  state.SetLabel(tuned ? "tuned allocator" : "default allocator");
  sw::World world;
  world.GetLog().SetEcho(false);
  sw::SceneManager& scenes = sw::SceneManager::Of(world);
  scenes.SetAssetRoot(Root().string());
  scenes.GetSettings().workerThread = worker;
  scenes.LoadScene("Big");
  world.Tick(1.0f / 60);
  // Per load: the longest frame of each kind. Other tenants of a shared
  // machine add stray spikes, so the median over the loads is reported next
  // to the worst.
  //
  // Next to the wall time, each frame's CPU time on the main thread is taken:
  // on a shared machine the thread is now and then descheduled for a few
  // milliseconds in the middle of a frame, which the wall time shows and the
  // CPU time does not. The worst CPU time over all frames is what the load
  // itself cost the frame at most (waits on locks would show in wall time only).
  std::vector<double> loading, switching, after, steady;
  const sw::SceneLoadOperation* current = nullptr;
  size_t frames = 0;
  double worstCpu = 0;
  auto cpuMs = [] {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
  };
  // The frame's wall time; `progress` receives what the poll left.
  auto timedFrame = [&](float* progress) {
    auto t0 = std::chrono::steady_clock::now();
    const double c0 = cpuMs();
    scenes.Poll();
    if (progress) *progress = current->Progress();
    world.Tick(1.0f / 60);
    worstCpu = std::max(worstCpu, cpuMs() - c0);
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
  };
  for (auto _ : state) {
    auto op = scenes.LoadSceneAsync("Big");
    current = op.get();
    frames = 0;
    double load = 0, sw = 0, aft = 0, st = 0;
    while (!op->IsDone()) {
      float progress = 0;
      double ms = timedFrame(&progress);
      ++frames;
      double& slot = progress < 0.9f ? load : sw;
      slot = std::max(slot, ms);
      // Between frames a game waits for the display; both modes pause alike, so
      // both start their frames with caches as cold as a game's would be.
      if (!op->IsDone()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // Freeing the leftovers takes a few frames; a few more show the scene's
    // own steady frame for comparison.
    for (int i = 0; i < 40; ++i) {
      double ms = timedFrame(nullptr);
      ++frames;
      double& slot = i < 30 ? aft : st;
      slot = std::max(slot, ms);
    }
    loading.push_back(load);
    switching.push_back(sw);
    after.push_back(aft);
    steady.push_back(st);
  }
  auto report = [&](const char* name, std::vector<double>& v) {
    std::sort(v.begin(), v.end());
    state.counters[std::string(name) + "_median_ms"] = v[v.size() / 2];
    state.counters[std::string(name) + "_worst_ms"] = v.back();
    return v.back();
  };
  state.counters["frames"] = static_cast<double>(frames);
  LoadSummary summary;
  summary.name = std::string(worker ? "worker thread" : "sliced main thread") + ", " +
                 (tuned ? "tuned allocator" : "default allocator");
  summary.loading = report("loading_frame", loading);
  summary.switching = report("switch_frame", switching);
  summary.after = report("after_switch_frame", after);
  summary.steady = report("steady_frame", steady);
  summary.loadingMedian = loading[loading.size() / 2];
  summary.switchingMedian = switching[switching.size() / 2];
  summary.worst = std::max({summary.loading, summary.switching, summary.after});
  summary.worstCpu = worstCpu;
  state.counters["worst_frame_ms"] = summary.worst;
  state.counters["worst_frame_cpu_ms"] = worstCpu;
  Summaries().push_back(summary);
  if (!tuned) sw::TuneAllocatorForFrames();
}

void BM_AsyncLoadWorkerThread(benchmark::State& state) {
  AsyncSlices(state, true);
}
void BM_AsyncLoadSlicedMainThread(benchmark::State& state) {
  AsyncSlices(state, false);
}
BENCHMARK(BM_AsyncLoadWorkerThread)->Unit(benchmark::kMillisecond)->Iterations(9)->Arg(1)->Arg(0);
BENCHMARK(BM_AsyncLoadSlicedMainThread)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(9)
    ->Arg(1)
    ->Arg(0);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  if (!Summaries().empty()) {
    std::printf(
        "\nasynchronous loads of 5,000 entities, worst frame of all loads (ms, wall), "
        "the most main-thread CPU time in any frame, then the parts (wall); medians of "
        "each load's worst in brackets\n");
    for (const LoadSummary& s : Summaries())
      std::printf(
          "  %-38s worst %6.2f cpu %5.2f | loading %6.2f (%5.2f)  switch %6.2f (%5.2f)  "
          "after %6.2f  steady %6.2f\n",
          s.name.c_str(), s.worst, s.worstCpu, s.loading, s.loadingMedian, s.switching,
          s.switchingMedian, s.after, s.steady);
  }
  benchmark::Shutdown();
  return 0;
}

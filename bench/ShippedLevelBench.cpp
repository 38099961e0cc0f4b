// The shipped levels played as the headless runner plays them, with the
// autopilot steering: how long a level scene takes to load, every frame of
// every level from its first frame to ten seconds into its end screen, and
// what a frame of the busiest stretch of the busiest level costs.
//   LoadLevel/N   reads, builds and switches to LevelN (a stats store and
//                 scene loader already survive, as after the menu)
//   WholeLevel/N  LevelN from the frame after its first (which runs the
//                 scene's starts, part of the load) until ten seconds after
//                 the level has ended: every wave's start, every effect and
//                 the end screen. Counters: frames played, heap allocations
//                 in all of them (expected 0), the frames that allocated, the
//                 most any one frame allocated and that frame's number, and
//                 each frame's thread-CPU and wall time (mean, 99th
//                 percentile, worst)
//   BusiestFrame  frames from 115 s of game time into Level8 on, the boss on
//                 screen, with their allocations per frame

#include <benchmark/benchmark.h>

#include "bench/AllocationCounter.h"
#include "bench/FrameTimer.h"

#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/World.h"
#include "engine/io/Files.h"
#include "engine/math/Random.h"
#include "engine/platform/headless/HeadlessPlatform.h"
#include "engine/scene/EngineTypes.h"
#include "engine/scene/Registry.h"
#include "engine/scene/SceneManager.h"
#include "game/GameTypes.h"
#include "game/level/LevelManager.h"
#include "game/player/Autopilot.h"

namespace {

constexpr float kFrame = 1.0f / 60;

// One world playing one level, as `starward --headless --autopilot` would.
struct LevelRun {
  explicit LevelRun(const std::string& level) {
    static const bool registered = [] {
      sw::RegisterEngineTypes(sw::Registry::Instance());
      starward::RegisterGameTypes(sw::Registry::Instance());
      return true;
    }();
    (void)registered;
    world = std::make_unique<sw::World>();
    world->MakeCurrent();
    world->GetLog().SetEcho(false);
    sw::HeadlessPlatform::Install(*world);
    starward::Autopilot::Engage(*world, 1);
    sw::seedRandom(1);
    // A fresh save each time: a level's end saves the progress, which the next run would load.
    const auto data = std::filesystem::temp_directory_path() / "starward-level-bench";
    std::filesystem::remove_all(data);
    sw::SetDataDirectory(data);
    sw::SceneManager& scenes = sw::SceneManager::Of(*world);
    scenes.SetAssetRoot(STARWARD_ASSETS_DIR);
    scenes.GetSettings().workerThread = false;
    scenes.LoadScene(level);
  }
  void Frame() {
    sw::SceneManager::Of(*world).Poll();
    world->Tick(kFrame);
  }
  std::unique_ptr<sw::World> world;
};

void BM_LoadLevel(benchmark::State& state) {
  const std::string level = "Level" + std::to_string(state.range(0));
  LevelRun run(level);
  run.Frame();
  sw::SceneManager& scenes = sw::SceneManager::Of(*run.world);
  for (auto _ : state) {
    scenes.LoadScene(level);
    state.PauseTiming();
    run.Frame();  // the old scene's entities are freed over the next frames, off the clock
    for (int i = 0; i < 8; ++i) run.Frame();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_LoadLevel)->DenseRange(1, 8)->Unit(benchmark::kMillisecond);

void BM_WholeLevel(benchmark::State& state) {
  constexpr int kEndScreenFrames = 10 * 60;
  constexpr int kLongestLevel = 400 * 60;  // a level the autopilot never ends stops here
  const std::string level = "Level" + std::to_string(state.range(0));
  sw::bench::FrameTimer timer;
  timer.Reserve(kLongestLevel + kEndScreenFrames);
  long allocations = 0, allocatingFrames = 0, mostInAFrame = 0, mostAt = -1, frames = 0;
  bool ended = true;
  for (auto _ : state) {
    LevelRun run(level);
    run.Frame();  // the scene's starts
    int after = -1;
    for (int f = 1; f < kLongestLevel && after < kEndScreenFrames; ++f) {
      const long before = sw::bench::AllocationCount();
      timer.Time([&] { run.Frame(); });
      const long made = sw::bench::AllocationCount() - before;
      allocations += made;
      allocatingFrames += made > 0 ? 1 : 0;
      if (made > mostInAFrame) {
        mostInAFrame = made;
        mostAt = f;
      }
      ++frames;
      const starward::LevelManager* manager = starward::LevelManager::instance.Get();
      if (after >= 0 || (manager && manager->Ended())) ++after;
    }
    ended = ended && after >= 0;
  }
  state.counters["frames"] = static_cast<double>(frames);
  state.counters["allocs"] = static_cast<double>(allocations);
  state.counters["allocating_frames"] = static_cast<double>(allocatingFrames);
  state.counters["most_allocs_in_a_frame"] = static_cast<double>(mostInAFrame);
  state.counters["most_allocs_at_frame"] = static_cast<double>(mostAt);
  state.counters["level_ended"] = ended ? 1 : 0;
  timer.Report(state);
}
BENCHMARK(BM_WholeLevel)->DenseRange(1, 16)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_BusiestFrame(benchmark::State& state) {
  constexpr int kBossOnScreen = 115 * 60;
  constexpr int kLevelEnd = 185 * 60;
  std::unique_ptr<LevelRun> run;
  sw::bench::FrameTimer timer;
  timer.Reserve(static_cast<size_t>(kLevelEnd - kBossOnScreen) * 4);
  int frame = 0;
  long allocations = 0, frames = 0;
  for (auto _ : state) {
    if (!run || frame >= kLevelEnd) {
      state.PauseTiming();
      run.reset();
      run = std::make_unique<LevelRun>("Level8");
      for (frame = 0; frame < kBossOnScreen; ++frame) run->Frame();
      state.ResumeTiming();
    }
    const long before = sw::bench::AllocationCount();
    timer.Time([&] { run->Frame(); });
    allocations += sw::bench::AllocationCount() - before;
    ++frames;
    ++frame;
  }
  state.counters["allocs/frame"] = static_cast<double>(allocations) / static_cast<double>(frames);
  timer.Report(state);
}
BENCHMARK(BM_BusiestFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();

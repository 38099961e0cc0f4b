// The shipped levels played as the headless runner plays them, with the
// autopilot steering: how long a level scene takes to load, and what a frame
// of the busiest stretch of the busiest level (the final boss of Level8 with
// its ring, aimed bursts and missiles, the last waves and the ship's own fire)
// costs in CPU time and heap allocations. Each measured frame is one frame
// of the level's own timeline; the level is restarted when it runs out.
//   LoadLevel/N   reads, builds and switches to LevelN (a stats store and
//                 scene loader already survive, as after the menu)
//   BusiestFrame  frames from 115 s of game time into Level8 on, the boss on
//                 screen; allocations per frame are reported as a counter

#include <benchmark/benchmark.h>

#include "bench/AllocationCounter.h"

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
    sw::SetDataDirectory(std::filesystem::temp_directory_path() / "starward-level-bench");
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

void BM_BusiestFrame(benchmark::State& state) {
  constexpr int kBossOnScreen = 115 * 60;
  constexpr int kLevelEnd = 185 * 60;
  std::unique_ptr<LevelRun> run;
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
    run->Frame();
    allocations += sw::bench::AllocationCount() - before;
    ++frames;
    ++frame;
  }
  state.counters["allocs/frame"] = static_cast<double>(allocations) / static_cast<double>(frames);
}
BENCHMARK(BM_BusiestFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();

// What the autopilot costs in the thick of a level's fight, against the whole
// frame, and the heap allocations of both (counted by replacing the global
// operator new; expected: none from the autopilot once it has warmed up). The
// argument is the level's number; each run plays that level headless with the
// autopilot for 40 s of frames, then measures ten seconds more. Counters:
// CPU microseconds of a frame and of the autopilot's look at the world (its
// gathering, the scoring of its spots, the finger), the autopilot's share,
// allocations per frame of each, and the enemy bullets and enemies in play.

#include <benchmark/benchmark.h>

#include "bench/AllocationCounter.h"

#include <time.h>

#include <string>
#include <vector>

#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/platform/headless/HeadlessPlatform.h"
#include "engine/scene/EngineTypes.h"
#include "engine/scene/Registry.h"
#include "engine/scene/SceneManager.h"
#include "game/GameTypes.h"
#include "game/player/Autopilot.h"

namespace {

constexpr float kFrame = 1.0f / 60;
constexpr int kWarmUpFrames = 40 * 60;

struct PlayedLevel {
  sw::World world;
  starward::Autopilot* pilot = nullptr;

  explicit PlayedLevel(int number) {
    static const bool registered = [] {
      sw::RegisterEngineTypes(sw::Registry::Instance());
      starward::RegisterGameTypes(sw::Registry::Instance());
      return true;
    }();
    (void)registered;
    world.GetLog().SetEcho(false);
    world.MakeCurrent();
    sw::HeadlessPlatform::Install(world);
    sw::SceneManager& scenes = sw::SceneManager::Of(world);
    scenes.GetSettings().workerThread = false;
    scenes.LoadScene("Level" + std::to_string(number));
    pilot = &starward::Autopilot::Engage(world, 1);
    for (int i = 0; i < kWarmUpFrames; ++i) Tick();
  }
  void Tick() {
    sw::SceneManager::Of(world).Poll();
    world.Tick(kFrame);
  }
  double Seen(const char* tag) {
    std::vector<sw::Entity*> found;
    world.FindAllWithTag(tag, found);
    return static_cast<double>(found.size());
  }
};

}  // namespace

double CpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// Each iteration is one frame of the level, then one more look of the autopilot at the world
// as that frame left it, each on the thread's CPU clock, so that the ratio holds on a busy
// machine. The extra look does not reach the world (its finger goes to a scratch state).
static void BM_AutopilotInLevel(benchmark::State& state) {
  PlayedLevel level(static_cast<int>(state.range(0)));
  sw::InputState scratch;
  double frameSeconds = 0, pilotSeconds = 0, bullets = 0, enemies = 0;
  long frames = 0, frameAllocations = 0, pilotAllocations = 0;
  for (auto _ : state) {
    const long a0 = sw::bench::AllocationCount();
    const double t0 = CpuSeconds();
    level.Tick();
    const double t1 = CpuSeconds();
    const long a1 = sw::bench::AllocationCount();
    level.pilot->WriteFrame(scratch, level.world.FrameCount());
    const double t2 = CpuSeconds();
    frameAllocations += a1 - a0;
    pilotAllocations += sw::bench::AllocationCount() - a1;
    frameSeconds += t1 - t0;
    pilotSeconds += t2 - t1;
    ++frames;
    if (frames % 30 == 0) {
      bullets += level.Seen("EnemyBullet");
      enemies += level.Seen("Enemy");
    }
  }
  const double n = static_cast<double>(frames);
  state.counters["frame_us"] = frameSeconds / n * 1e6;
  state.counters["autopilot_us"] = pilotSeconds / n * 1e6;
  state.counters["autopilot_share"] = pilotSeconds / frameSeconds;
  state.counters["frame_allocs"] = static_cast<double>(frameAllocations) / n;
  state.counters["autopilot_allocs"] = static_cast<double>(pilotAllocations) / n;
  state.counters["enemy_bullets"] = bullets / (n / 30);
  state.counters["enemies"] = enemies / (n / 30);
}
// Ten seconds of the busiest levels, from 40 s in.
BENCHMARK(BM_AutopilotInLevel)->DenseRange(6, 8)->Iterations(600)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();

// What the autopilot costs in the thick of a level's fight, against the whole
// frame, and the heap allocations of both (counted by replacing the global
// operator new; expected: none from the autopilot once it has warmed up). The
// argument is the level's number; each run plays that level headless with the
// autopilot for 40 s of frames, then measures ten seconds more. Counters:
// CPU microseconds of a frame and of the autopilot's look at the world (its
// gathering, the scoring of its spots, the finger), the autopilot's share,
// allocations per frame of each, and the enemy bullets and enemies in play.
// EndAgainstPlay plays a whole level and sets the frames after its end (the
// end screen, the autopilot still looking for spots, each a hit test) against
// the frames of play, on the thread's CPU clock: the ratio of their means.

#include <benchmark/benchmark.h>

#include "bench/AllocationCounter.h"
#include "bench/FrameTimer.h"

#include <time.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/io/Files.h"
#include "engine/platform/headless/HeadlessPlatform.h"
#include "engine/scene/EngineTypes.h"
#include "engine/scene/Registry.h"
#include "engine/scene/SceneManager.h"
#include "game/GameTypes.h"
#include "game/level/LevelManager.h"
#include "game/player/Autopilot.h"

namespace {

constexpr float kFrame = 1.0f / 60;
constexpr int kWarmUpFrames = 40 * 60;

void RegisterTypes() {
  static const bool registered = [] {
    sw::RegisterEngineTypes(sw::Registry::Instance());
    starward::RegisterGameTypes(sw::Registry::Instance());
    // A level's end saves the progress: into a folder of the bench's own.
    sw::SetDataDirectory(std::filesystem::temp_directory_path() / "starward-autopilot-bench");
    return true;
  }();
  (void)registered;
}

struct PlayedLevel {
  sw::World world;
  starward::Autopilot* pilot = nullptr;

  explicit PlayedLevel(int number) {
    RegisterTypes();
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
  sw::bench::FrameTimer timer;
  timer.Reserve(static_cast<size_t>(state.max_iterations));
  for (auto _ : state) {
    const long a0 = sw::bench::AllocationCount();
    const double t0 = CpuSeconds();
    timer.Time([&] { level.Tick(); });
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
  timer.Report(state, "frame_");
}
// Ten seconds of the busiest levels, from 40 s in.
BENCHMARK(BM_AutopilotInLevel)->DenseRange(6, 8)->Iterations(600)->Unit(benchmark::kMicrosecond);

static void BM_EndAgainstPlay(benchmark::State& state) {
  constexpr int kAfterEnd = 10 * 60;
  constexpr int kLongest = 400 * 60;
  sw::bench::FrameTimer play, after;
  play.Reserve(kLongest);
  after.Reserve(kAfterEnd);
  long playAllocations = 0, afterAllocations = 0;
  RegisterTypes();
  for (auto _ : state) {
    // A fresh save, so that what an earlier run completed does not change this one.
    std::filesystem::remove_all(std::filesystem::temp_directory_path() /
                                "starward-autopilot-bench");
    sw::World world;
    world.GetLog().SetEcho(false);
    world.MakeCurrent();
    sw::HeadlessPlatform::Install(world);
    sw::SceneManager& scenes = sw::SceneManager::Of(world);
    scenes.GetSettings().workerThread = false;
    scenes.LoadScene("Level" + std::to_string(state.range(0)));
    starward::Autopilot::Engage(world, 1);
    auto tick = [&] {
      scenes.Poll();
      world.Tick(kFrame);
    };
    tick();  // the scene's starts
    for (int f = 0, ended = 0; f < kLongest && ended < kAfterEnd; ++f) {
      const starward::LevelManager* manager = starward::LevelManager::instance.Get();
      const bool over = manager && manager->Ended();
      const long a0 = sw::bench::AllocationCount();
      (over ? after : play).Time(tick);
      (over ? afterAllocations : playAllocations) += sw::bench::AllocationCount() - a0;
      ended += over ? 1 : 0;
    }
  }
  play.Report(state, "play_");
  after.Report(state, "after_end_");
  state.counters["play_frames"] = static_cast<double>(play.Frames());
  state.counters["after_end_frames"] = static_cast<double>(after.Frames());
  state.counters["after_end_over_play_cpu"] =
      (after.CpuNs() / static_cast<double>(after.Frames())) /
      (play.CpuNs() / static_cast<double>(play.Frames()));
  state.counters["play_allocs"] = static_cast<double>(playAllocations);
  state.counters["after_end_allocs"] = static_cast<double>(afterAllocations);
}
// A short level and the longest.
BENCHMARK(BM_EndAgainstPlay)->Arg(1)->Arg(8)->Iterations(1)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();

// Cost of entities walking node paths: frame time per walker at growing
// counts (a constant figure means each walker costs the same whatever the
// scene size), and heap allocations, counted by replacing the global
// operator new, at enable (where the path is built) and per steady frame
// (expected: zero).
//
// Walkers loop over a 10-node path (62 points) and turn along it, the most
// work a walker does in a frame.

#include <benchmark/benchmark.h>

#include "bench/AllocationCounter.h"
#include "bench/FrameTimer.h"

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <new>
#include <vector>

#include "engine/core/World.h"
#include "game/motion/NodeMove.h"

namespace {

constexpr float kFrame = 1.0f / 60;

// A wave entity with `count` looping walkers under it, enabled and under way.
struct Scene {
  sw::World world;
  std::vector<sw::Entity*> walkers;

  explicit Scene(int count) {
    world.GetLog().SetEcho(false);
    world.CreateScene("Bench");
    sw::Entity& wave = world.CreateEntity("Wave");
    for (int i = 0; i < count; ++i) {
      sw::Entity& e = world.CreateEntity("Enemy", &wave);
      e.SetActive(false);
      e.SetLocalPosition({static_cast<float>(i % 50), 0, static_cast<float>(i / 50)});
      auto* m = e.AddComponent<starward::NodeMove>();
      for (int n = 0; n < 10; ++n) {
        const float a = static_cast<float>(n) * 0.7f;
        m->nodes.push_back(e.LocalPosition() + sw::Vec3{8 * std::sin(a), 0, 3.0f * n});
      }
      m->speed = 4;
      m->rotateObject = true;
      m->loopMove = true;
      m->loopToNode = 3;
      walkers.push_back(&e);
    }
  }
  void EnableAll() {
    for (sw::Entity* e : walkers) e->SetActive(true);
  }
  void DisableAll() {
    for (sw::Entity* e : walkers) e->SetActive(false);
  }
};

void BM_WalkFrame(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  Scene scene(count);
  scene.EnableAll();
  for (int i = 0; i < 120; ++i) scene.world.Tick(kFrame);
  sw::bench::FrameTimer timer;
  timer.Reserve(static_cast<size_t>(state.max_iterations));
  for (auto _ : state) timer.Time([&] { scene.world.Tick(kFrame); });
  state.counters["walkers"] = count;
  timer.Report(state, "frame_");
  // Seconds per walker per frame, shown in ns.
  state.counters["per_walker"] = benchmark::Counter(
      count, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_WalkFrame)->Arg(100)->Arg(1000)->Arg(4000)->Unit(benchmark::kMicrosecond);

void BM_WalkAllocations(benchmark::State& state) {
  const int count = 1000;
  Scene scene(count);

  long before = sw::bench::AllocationCount();
  scene.EnableAll();
  const long firstEnable = sw::bench::AllocationCount() - before;
  for (int i = 0; i < 120; ++i) scene.world.Tick(kFrame);

  // Again, once every per-component list has its capacity: only the path.
  scene.DisableAll();
  before = sw::bench::AllocationCount();
  scene.EnableAll();
  const long reEnable = sw::bench::AllocationCount() - before;
  for (int i = 0; i < 120; ++i) scene.world.Tick(kFrame);

  long frames = 0;
  before = sw::bench::AllocationCount();
  for (auto _ : state) {
    scene.world.Tick(kFrame);
    ++frames;
  }
  const long steady = sw::bench::AllocationCount() - before;
  state.counters["allocs_first_enable"] = static_cast<double>(firstEnable) / count;
  state.counters["allocs_re_enable"] = static_cast<double>(reEnable) / count;
  state.counters["allocs_per_frame"] = static_cast<double>(steady) / static_cast<double>(frames);
}
BENCHMARK(BM_WalkAllocations)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();

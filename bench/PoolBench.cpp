// Cost of pool requests and returns against the pool's size, and the heap
// allocations they make (counted around the measured work by replacing the
// global operator new; expected: zero once the pool is built).
//   UseAndReturn     one request and one immediate return of a bare copy
//   ExhaustedRequest a request to a pool whose copies are all in use
//   BulletFrame      a frame of play: 32 bullets (a component with a frame
//                    handler) taken and given back 0.1 s later, then a Tick

#include <benchmark/benchmark.h>

#include "bench/AllocationCounter.h"
#include "bench/FrameTimer.h"

#include <atomic>
#include <cstdlib>
#include <new>

#include "engine/core/World.h"
#include "game/pool/PoolingManager.h"

namespace {

using starward::PoolingManager;

class Flight : public sw::Component {
 public:
  float travelled = 0;
  void OnFrame() override { travelled += Time().deltaTime; }
};

struct Level {
  sw::World world;
  sw::Entity* bullet = nullptr;
  PoolingManager* pool = nullptr;

  Level(int copies, bool withHandler) {
    world.GetLog().SetEcho(false);
    world.CreateScene("Bench");
    bullet = &world.BuildTemplate("Bullet");
    if (withHandler) bullet->AddComponent<Flight>();
    sw::Entity& host = world.BuildEntity("Pools", nullptr, &world.ActiveScene());
    pool = host.AddComponent<PoolingManager>();
    pool->poolItems = {{bullet, copies, false}};
    sw::Entity* roots[] = {&host};
    world.Realize(roots);
    world.Tick(1.0f / 60);
  }
};

void Report(benchmark::State& state, long allocations, long ops) {
  state.counters["copies"] = static_cast<double>(state.range(0));
  state.counters["allocs_per_op"] = static_cast<double>(allocations) / static_cast<double>(ops);
}

}  // namespace

static void BM_UseAndReturn(benchmark::State& state) {
  Level level(static_cast<int>(state.range(0)), false);
  long ops = 0, allocations = 0;
  for (auto _ : state) {
    long before = sw::bench::AllocationCount();
    sw::Entity* copy = level.pool->UseObject(level.bullet, {1, 0, 2}, {});
    level.pool->ReturnObject(copy, 0);
    allocations += sw::bench::AllocationCount() - before;
    benchmark::DoNotOptimize(copy);
    ++ops;
  }
  Report(state, allocations, ops);
}
BENCHMARK(BM_UseAndReturn)->Arg(16)->Arg(256)->Arg(4096)->Arg(65536);

static void BM_ExhaustedRequest(benchmark::State& state) {
  Level level(static_cast<int>(state.range(0)), false);
  for (int64_t i = 0; i < state.range(0); ++i) level.pool->UseObject(level.bullet, {}, {});
  long ops = 0, allocations = 0;
  for (auto _ : state) {
    long before = sw::bench::AllocationCount();
    sw::Entity* none = level.pool->UseObject(level.bullet, {}, {});
    allocations += sw::bench::AllocationCount() - before;
    benchmark::DoNotOptimize(none);
    ++ops;
  }
  Report(state, allocations, ops);
}
BENCHMARK(BM_ExhaustedRequest)->Arg(16)->Arg(256)->Arg(4096)->Arg(65536);

static void BM_BulletFrame(benchmark::State& state) {
  Level level(static_cast<int>(state.range(0)), true);
  constexpr int kShotsPerFrame = 32;
  auto frame = [&] {
    for (int i = 0; i < kShotsPerFrame; ++i) {
      sw::Entity* shot = level.pool->UseObject(level.bullet, {0, 0, 1}, {});
      if (shot) level.pool->ReturnObject(shot, 0.1f);
    }
    level.world.Tick(1.0f / 60);
  };
  for (int i = 0; i < 600; ++i) frame();  // warm-up: routine frames, handler lists
  long frames = 0, allocations = 0;
  sw::bench::FrameTimer timer;
  timer.Reserve(static_cast<size_t>(state.max_iterations));
  for (auto _ : state) {
    long before = sw::bench::AllocationCount();
    timer.Time(frame);
    allocations += sw::bench::AllocationCount() - before;
    ++frames;
  }
  timer.Report(state, "frame_");
  Report(state, allocations, frames * kShotsPerFrame);
  state.counters["allocs_per_frame"] =
      static_cast<double>(allocations) / static_cast<double>(frames);
}
BENCHMARK(BM_BulletFrame)->Arg(256)->Arg(4096)->Arg(65536)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();

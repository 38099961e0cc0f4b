// Frame cost of the engine core: 2,000 entities, each with one frame handler
// and one running routine, and the heap allocations of a steady-state frame
// (counted by replacing the global operator new; expected: zero).

#include <benchmark/benchmark.h>

#include "bench/AllocationCounter.h"
#include "bench/FrameTimer.h"

#include <atomic>
#include <cstdlib>
#include <new>

#include "engine/core/World.h"

namespace {

// Per-entity load for both benchmarks: each frame the engine calls one handler, while a coroutine
// started in OnStart alternates between a timed wait and a one-frame wait, so both ways of
// resuming a routine are exercised.
class Spinner : public sw::Component {
 public:
  float angle = 0;
  int resumes = 0;
  sw::WaitSeconds wait{0.05f};
  void OnStart() override { StartRoutine(Pulse()); }
  void OnFrame() override { angle += 90.0f * Time().deltaTime; }
  sw::Routine Pulse() {
    // Never returns, so the routine stays live for the whole run and the load per entity stays
    // steady.
    for (;;) {
      ++resumes;
      co_await wait;
      co_await sw::NextFrame{};
    }
  }
};

}  // namespace

static void BM_Frame2000(benchmark::State& state) {
  sw::World world;
  world.GetLog().SetEcho(false);
  world.CreateScene("Bench");
  for (int i = 0; i < 2000; ++i) world.CreateEntity("E").AddComponent<Spinner>();
  // Ten ticks cover about 0.167 s, longer than the 0.05 s wait, so starts and the first timed
  // waits fall outside the measurement.
  for (int i = 0; i < 10; ++i) world.Tick(1.0f / 60);
  sw::bench::FrameTimer timer;
  timer.Reserve(static_cast<size_t>(state.max_iterations));
  for (auto _ : state) timer.Time([&] { world.Tick(1.0f / 60); });
  state.counters["entities"] = 2000;
  timer.Report(state, "frame_");
}
BENCHMARK(BM_Frame2000)->Unit(benchmark::kMicrosecond);

static void BM_FrameAllocations(benchmark::State& state) {
  sw::World world;
  world.GetLog().SetEcho(false);
  world.CreateScene("Bench");
  for (int i = 0; i < 2000; ++i) world.CreateEntity("E").AddComponent<Spinner>();
  for (int i = 0; i < 10; ++i) world.Tick(1.0f / 60);
  long frames = 0;
  // Read after the warm-up, so building the entities and starting their routines is not counted.
  long before = sw::bench::AllocationCount();
  for (auto _ : state) {
    world.Tick(1.0f / 60);
    ++frames;
  }
  // Taken before the counters are filled in, because inserting into that map allocates too.
  long allocations = sw::bench::AllocationCount() - before;
  state.counters["allocs_per_frame"] =
      static_cast<double>(allocations) / static_cast<double>(frames);
}
BENCHMARK(BM_FrameAllocations)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();

// Physics step cost against collider count, at a constant bullet-hell density,
// on the scene of bench/PhysicsScene.h.
//
// Figures printed:
// - a cross-check at 2k colliders over 40 steps: the pairs the step finds and
//   the enter and exit events it delivers, compared one by one with those of
//   an all-pairs test of the same scene;
// - the cost of one physics step (one world frame holding one step) at 1k, 4k,
//   16k and 64k colliders, measured in one process in rounds: each round times
//   every size once, in an order that changes from round to round, so a noisy
//   neighbour on the machine hits all sizes alike. Each size's ratio to 1k is
//   taken within a round and printed as the median over the rounds with its
//   lowest and highest, as a ratio of times and per collider (flat is 1.0);
//   the same for what the step still touches outside the physics world's own
//   arrays (each body, each collider's settings, each entity's position), and
//   for reading every collider's shape from its entity's transform (what a
//   step that read the transforms afresh would start from);
// - Google Benchmark cases: the step with its broadphase counters, the
//   all-pairs test, a sphere query;
// - the heap allocations per step once the scene is running, counted by the
//   replaced operator new below.

#include <benchmark/benchmark.h>

#include "bench/AllocationCounter.h"
#include "bench/PhysicsScene.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <new>
#include <random>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "engine/core/Entity.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/SphereCollider.h"

namespace {

using namespace sw;
using namespace sw::bench;

void BM_PhysicsStep(benchmark::State& state) {
  PhysicsScene scene(static_cast<int>(state.range(0)));
  for (int i = 0; i < kWarmUpSteps; ++i) scene.Step();
  long allocations = sw::bench::AllocationCount();
  for (auto _ : state) scene.Step();
  state.counters["allocs/step"] = static_cast<double>(sw::bench::AllocationCount() - allocations) /
                                  static_cast<double>(state.iterations());
  const PhysicsStepCounters& counters = scene.world.Physics().Counters();
  state.counters["pairs"] = static_cast<double>(counters.overlaps);
  // Broadphase work per collider: flat when the broadphase is linear.
  state.counters["looked/collider"] =
      static_cast<double>(counters.candidates) / static_cast<double>(counters.colliders);
  state.counters["exact/collider"] =
      static_cast<double>(counters.exactTests) / static_cast<double>(counters.colliders);
}
BENCHMARK(BM_PhysicsStep)
    ->Arg(1000)
    ->Arg(4000)
    ->Arg(16000)
    ->Arg(64000)
    ->Unit(benchmark::kMicrosecond);

void BM_BruteForceStep(benchmark::State& state) {
  PhysicsScene scene(static_cast<int>(state.range(0)));
  for (int i = 0; i < kWarmUpSteps; ++i) scene.BruteForceStep();
  size_t found = 0;
  for (auto _ : state) found = scene.BruteForceStep();
  state.counters["pairs"] = static_cast<double>(found);
}
BENCHMARK(BM_BruteForceStep)->Arg(1000)->Arg(4000)->Arg(16000)->Unit(benchmark::kMicrosecond);

// What a step still touches outside the physics world's arrays, in the same
// order: each body's velocity, its entity's position (read and stored), each
// collider's settings. These are separate allocations scattered over the heap;
// their growth from 1k to 64k is the floor under the step's.
void TouchesOutsideOnly(PhysicsScene& scene) {
  for (RigidBody* b : scene.bodies) {
    Entity& e = b->GetEntity();
    e.SetLocalPosition(e.LocalPosition() + b->velocity * kStep);
  }
  float sum = 0;
  for (Collider* c : scene.colliders) sum += c->center.x + (c->isTrigger ? 1.0f : 0.0f);
  benchmark::DoNotOptimize(sum);
  if (++scene.steps % kReverseEvery == 0) scene.Reverse();
}

// Every collider's world shape read from its entity, with the same movement:
// the floor under a step that read the transforms afresh each time.
void ReadShapesOnly(PhysicsScene& scene) {
  scene.MoveByHand();
  float sum = 0;
  for (Collider* c : scene.colliders) sum += c->WorldShape().bounds.min.x;
  benchmark::DoNotOptimize(sum);
}

void BM_OverlapSphere(benchmark::State& state) {
  PhysicsScene scene(static_cast<int>(state.range(0)));
  scene.Step();
  std::vector<Collider*> hits;
  for (auto _ : state) {
    scene.world.Physics().OverlapSphere({0, 0, 0}, 5, hits);
    benchmark::DoNotOptimize(hits.data());
  }
  state.counters["hits"] = static_cast<double>(hits.size());
}
BENCHMARK(BM_OverlapSphere)
    ->Arg(1000)
    ->Arg(4000)
    ->Arg(16000)
    ->Arg(64000)
    ->Unit(benchmark::kMicrosecond);

// The step must find exactly the pairs the all-pairs test finds, and deliver
// exactly the enter and exit events that follow from them, step by step.
bool CrossCheck() {
  constexpr int kColliders = 2000, kSteps = 40;
  std::vector<PairEvent> events;
  PhysicsScene swept(kColliders, &events), brute(kColliders);
  std::set<std::pair<int, int>> before;
  std::vector<std::pair<int, int>> found;
  size_t pairsSeen = 0, eventsSeen = 0;
  for (int step = 0; step < kSteps; ++step) {
    events.clear();
    found.clear();
    swept.Step();
    brute.BruteForceStep(&found);
    std::set<std::pair<int, int>> now(found.begin(), found.end());
    // Events the all-pairs result implies, in the order the world promises:
    // by the pair's registration numbers, which follow creation here.
    std::vector<PairEvent> expected;
    std::set<std::pair<int, int>> all = before;
    all.insert(now.begin(), now.end());
    for (const auto& p : all) {
      const bool was = before.count(p) != 0, is = now.count(p) != 0;
      if (was != is) expected.emplace_back(p.first, p.second, is);
    }
    const bool sameCount = swept.world.Physics().OverlapCount() == now.size();
    if (events != expected || !sameCount) {
      std::printf(
          "cross-check at %d colliders: step %d DIFFERENT: %zu events (%zu expected), "
          "%zu pairs (%zu expected)\n",
          kColliders, step + 1, events.size(), expected.size(),
          swept.world.Physics().OverlapCount(), now.size());
      return false;
    }
    pairsSeen += now.size();
    eventsSeen += events.size();
    before.swap(now);
  }
  std::printf(
      "cross-check at %d colliders over %d steps: the same pairs (%zu pair-steps) and "
      "the same enter and exit events in the same order (%zu): same\n",
      kColliders, kSteps, pairsSeen, eventsSeen);
  return true;
}

// Times every size in rounds, the order changing from round to round, and
// prints each size's ratio to the first, taken within rounds.
void AlternatingRounds() {
  const std::vector<int> sizes{1000, 4000, 16000, 64000};
  constexpr int kRounds = 11;
  constexpr double kCollidersPerTiming = 1 << 19;  // colliders x steps per size and round
  std::vector<std::unique_ptr<PhysicsScene>> scenes;
  for (int n : sizes) {
    scenes.push_back(std::make_unique<PhysicsScene>(n));
    for (int i = 0; i < kWarmUpSteps; ++i) scenes.back()->Step();
  }
  struct Kind {
    const char* name;
    void (*run)(PhysicsScene&);
  };
  const Kind kinds[] = {
      {"physics step", [](PhysicsScene& s) { s.Step(); }},
      {"touches outside the physics world only", [](PhysicsScene& s) { TouchesOutsideOnly(s); }},
      {"reading transforms only", [](PhysicsScene& s) { ReadShapesOnly(s); }}};
  for (const Kind& kind : kinds) {
    // perStep[size][round]: seconds per step
    std::vector<std::vector<double>> perStep(sizes.size());
    for (int round = 0; round < kRounds; ++round) {
      for (size_t k = 0; k < sizes.size(); ++k) {
        // Rotate the starting size and turn the direction every other round.
        size_t at = (k + static_cast<size_t>(round)) % sizes.size();
        if (round % 2) at = sizes.size() - 1 - at;
        PhysicsScene& scene = *scenes[at];
        const int steps = std::max(4, static_cast<int>(kCollidersPerTiming / sizes[at]));
        const auto t0 = std::chrono::steady_clock::now();
        for (int i = 0; i < steps; ++i) kind.run(scene);
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        perStep[at].push_back(seconds / steps);
      }
    }
    std::printf("\n%s, %d rounds alternating sizes; median [lowest, highest] over rounds\n",
                kind.name, kRounds);
    for (size_t k = 0; k < sizes.size(); ++k) {
      std::vector<double> times = perStep[k], ratios;
      for (int r = 0; r < kRounds; ++r) ratios.push_back(perStep[k][r] / perStep[0][r]);
      std::sort(times.begin(), times.end());
      std::sort(ratios.begin(), ratios.end());
      const double linear = static_cast<double>(sizes[k]) / sizes[0];
      std::printf(
          "  %6d colliders: %9.1f us/step, %6.1f ns/collider | /1k %6.2f [%6.2f, %6.2f] "
          "(linear %3.0f) | per collider /1k %5.2f [%5.2f, %5.2f]\n",
          sizes[k], times[kRounds / 2] * 1e6, times[kRounds / 2] * 1e9 / sizes[k],
          ratios[kRounds / 2], ratios.front(), ratios.back(), linear, ratios[kRounds / 2] / linear,
          ratios.front() / linear, ratios.back() / linear);
    }
  }
  std::printf("\n");
}

void CountSteadyStateAllocations(int n) {
  PhysicsScene scene(n);
  for (int i = 0; i < 300; ++i) scene.Step();
  long before = sw::bench::AllocationCount();
  const int steps = n >= 64000 ? 200 : 1000;
  for (int i = 0; i < steps; ++i) scene.Step();
  std::printf("heap allocations per step in steady state, %d colliders: %.3f (%ld in %d steps)\n",
              n, static_cast<double>(sw::bench::AllocationCount() - before) / steps,
              sw::bench::AllocationCount() - before, steps);
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  const bool same = CrossCheck();
  AlternatingRounds();
  benchmark::RunSpecifiedBenchmarks();
  for (int n : {1000, 4000, 16000, 64000}) CountSteadyStateAllocations(n);
  benchmark::Shutdown();
  return same ? 0 : 1;
}

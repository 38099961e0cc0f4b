// Physics step cost against collider count, at a constant bullet-hell density.
//
// The scene: n colliders on the ground plane in a square whose area grows with
// n (kAreaPerCollider square units each), half spheres and half turned boxes,
// every tenth a larger trigger (an enemy), the rest small solid bullets. Every
// collider has a rigid body with a velocity along the plane; the velocities
// reverse every kReverseEvery steps so the bodies stay in their square and the
// density stays what it was.
//
// Figures printed: the cost of one physics step (one world frame holding one
// step) for 1k, 4k and 16k colliders and its 16k/1k ratio (16 is linear); an
// all-pairs check of the same scene (same movement and shape reading, then
// every pair) for comparison; a sphere query; and the heap allocations per
// step once the scene is running, counted by the replaced operator new below.

#include <benchmark/benchmark.h>

#include "bench/AllocationCounter.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <new>
#include <random>
#include <string>
#include <vector>

#include "engine/core/Entity.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/SphereCollider.h"

// --- the scene ----------------------------------------------------------------

namespace {

using namespace sw;

constexpr float kStep = 0.02f;
constexpr float kAreaPerCollider = 2.0f;  // square units per collider
constexpr int kReverseEvery = 25;         // steps
constexpr int kWarmUpSteps = 30;

class Scene {
 public:
  explicit Scene(int n) {
    world.GetLog().SetEcho(false);
    world.CreateScene("Bench");
    world.Time().fixedDeltaTime = kStep;
    std::mt19937 rng(1234);
    auto uni = [&](float lo, float hi) {
      return std::uniform_real_distribution<float>(lo, hi)(rng);
    };
    const float half = std::sqrt(n * kAreaPerCollider) * 0.5f;
    for (int i = 0; i < n; ++i) {
      Entity& e = world.CreateEntity("C");
      e.SetPosition({uni(-half, half), uni(-0.1f, 0.1f), uni(-half, half)});
      e.SetRotation(Quat::AngleAxis(uni(0, 360), Vec3::Up()));
      bool enemy = i % 10 == 0;
      Collider* c;
      if (i % 2) {
        auto* s = e.AddComponent<SphereCollider>();
        s->radius = enemy ? uni(0.5f, 1.0f) : uni(0.1f, 0.3f);
        c = s;
      } else {
        auto* b = e.AddComponent<BoxCollider>();
        b->size = enemy ? Vec3{uni(1, 2), 0.5f, uni(1, 2)} : Vec3{0.2f, 0.2f, uni(0.3f, 0.6f)};
        c = b;
      }
      c->isTrigger = enemy;
      colliders.push_back(c);
      auto* body = e.AddComponent<RigidBody>();
      float speed = enemy ? uni(1, 3) : uni(3, 8);
      float heading = uni(0, 6.2831853f);
      body->velocity = {std::cos(heading) * speed, 0, std::sin(heading) * speed};
      bodies.push_back(body);
    }
  }

  void Reverse() {
    for (RigidBody* b : bodies) b->velocity = -b->velocity;
  }

  // One world frame holding exactly one physics step.
  void Step() {
    world.Tick(kStep);
    if (++steps % kReverseEvery == 0) Reverse();
  }

  // The same movement and shape reading as a step, then every pair tested.
  size_t BruteForceStep() {
    for (RigidBody* b : bodies) {
      Entity& e = b->GetEntity();
      e.SetPosition(e.Position() + b->velocity * kStep);
    }
    if (++steps % kReverseEvery == 0) Reverse();
    shapes.clear();
    triggers.clear();
    for (Collider* c : colliders) {
      shapes.push_back(c->WorldShape());
      triggers.push_back(c->isTrigger);
    }
    size_t found = 0;
    for (size_t i = 0; i < shapes.size(); ++i) {
      const bool ti = triggers[i];
      for (size_t j = i + 1; j < shapes.size(); ++j) {
        if (!ti && !triggers[j]) continue;
        if (!shapes[i].bounds.Overlaps(shapes[j].bounds)) continue;
        if (Overlaps(shapes[i], shapes[j])) ++found;
      }
    }
    return found;
  }

  World world;
  std::vector<Collider*> colliders;
  std::vector<RigidBody*> bodies;
  std::vector<ColliderShape> shapes;
  std::vector<char> triggers;
  int steps = 0;
};

void BM_PhysicsStep(benchmark::State& state) {
  Scene scene(static_cast<int>(state.range(0)));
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
BENCHMARK(BM_PhysicsStep)->Arg(1000)->Arg(4000)->Arg(16000)->Unit(benchmark::kMicrosecond);

void BM_BruteForceStep(benchmark::State& state) {
  Scene scene(static_cast<int>(state.range(0)));
  for (int i = 0; i < kWarmUpSteps; ++i) scene.BruteForceStep();
  size_t found = 0;
  for (auto _ : state) found = scene.BruteForceStep();
  state.counters["pairs"] = static_cast<double>(found);
}
BENCHMARK(BM_BruteForceStep)->Arg(1000)->Arg(4000)->Arg(16000)->Unit(benchmark::kMicrosecond);

// The floor under any broadphase here: reading every collider's world shape
// from its entity, with the same movement. Its own 16k/1k ratio shows how much
// of the step's growth comes from the memory hierarchy rather than from pairs.
void BM_ReadShapesOnly(benchmark::State& state) {
  Scene scene(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    for (RigidBody* b : scene.bodies) {
      Entity& e = b->GetEntity();
      e.SetPosition(e.Position() + b->velocity * kStep);
    }
    if (++scene.steps % kReverseEvery == 0) scene.Reverse();
    float sum = 0;
    for (Collider* c : scene.colliders) sum += c->WorldShape().bounds.min.x;
    benchmark::DoNotOptimize(sum);
  }
}
BENCHMARK(BM_ReadShapesOnly)->Arg(1000)->Arg(4000)->Arg(16000)->Unit(benchmark::kMicrosecond);

void BM_OverlapSphere(benchmark::State& state) {
  Scene scene(static_cast<int>(state.range(0)));
  scene.Step();
  std::vector<Collider*> hits;
  for (auto _ : state) {
    scene.world.Physics().OverlapSphere({0, 0, 0}, 5, hits);
    benchmark::DoNotOptimize(hits.data());
  }
  state.counters["hits"] = static_cast<double>(hits.size());
}
BENCHMARK(BM_OverlapSphere)->Arg(1000)->Arg(16000)->Unit(benchmark::kMicrosecond);

// Keeps each run's time per iteration (microseconds) for the ratios.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    // With --benchmark_repetitions the median is kept, else the single run.
    for (const Run& r : runs) {
      if (r.error_occurred) continue;
      std::string name = r.run_name.function_name + "/" + r.run_name.args;
      if (r.run_type == Run::RT_Aggregate && r.aggregate_name == "median")
        medians[name] = r.GetAdjustedRealTime();
      else if (r.run_type == Run::RT_Iteration)
        micros[name] = r.GetAdjustedRealTime();
    }
  }
  double Get(const std::string& name) const {
    if (auto it = medians.find(name); it != medians.end()) return it->second;
    auto it = micros.find(name);
    return it == micros.end() ? 0 : it->second;
  }
  std::map<std::string, double> micros, medians;
};

// The sweep must find exactly the pairs that the all-pairs check finds.
void CrossCheck() {
  Scene swept(2000), brute(2000);
  size_t found = 0;
  for (int i = 0; i < 40; ++i) {
    swept.Step();
    found = brute.BruteForceStep();
  }
  std::printf("cross-check at 2k after 40 steps: sweep %zu pairs, all pairs %zu: %s\n",
              swept.world.Physics().OverlapCount(), found,
              swept.world.Physics().OverlapCount() == found ? "same" : "DIFFERENT");
}

void CountSteadyStateAllocations(int n) {
  Scene scene(n);
  for (int i = 0; i < 300; ++i) scene.Step();
  long before = sw::bench::AllocationCount();
  const int steps = 1000;
  for (int i = 0; i < steps; ++i) scene.Step();
  std::printf("heap allocations per step in steady state, %d colliders: %.3f (%ld in %d steps)\n",
              n, static_cast<double>(sw::bench::AllocationCount() - before) / steps,
              sw::bench::AllocationCount() - before, steps);
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  CrossCheck();
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);

  auto ratio = [&](const char* what, const char* big, const char* small, const char* note) {
    double b = reporter.Get(big), s = reporter.Get(small);
    if (b > 0 && s > 0) std::printf("%-44s %8.1f  %s\n", what, b / s, note);
  };
  ratio("physics step 16k/1k:", "BM_PhysicsStep/16000", "BM_PhysicsStep/1000", "(linear is 16)");
  ratio("physics step 4k/1k:", "BM_PhysicsStep/4000", "BM_PhysicsStep/1000", "(linear is 4)");
  ratio("reading shapes only 16k/1k:", "BM_ReadShapesOnly/16000", "BM_ReadShapesOnly/1000",
        "(the memory floor)");
  ratio("all-pairs 16k/1k:", "BM_BruteForceStep/16000", "BM_BruteForceStep/1000",
        "(quadratic is 256)");
  for (const char* n : {"1000", "4000", "16000"})
    ratio((std::string("all-pairs / physics step at ") + n + ":").c_str(),
          (std::string("BM_BruteForceStep/") + n).c_str(),
          (std::string("BM_PhysicsStep/") + n).c_str(), "");
  CountSteadyStateAllocations(1000);
  CountSteadyStateAllocations(16000);
  benchmark::Shutdown();
  return 0;
}

// A frame of level play against the number of enemies, and the heap
// allocations it makes (counted around the measured frames by replacing the
// global operator new; expected: zero in steady play).
//   HitFrame   each enemy is struck by one pooled bullet per frame, named with
//              its damage as a gun names it: the trigger entry, the parse, a
//              pooled hit effect with its one-second return, the bullet's return
//   CoinFrame  pooled coins easing towards the magnet each physics step
// The cost per enemy or coin should stay flat as their number grows. Each hit
// leaves a one-second return of its effect pending on the pool manager (some
// 50 000 at 1024 enemies); ending a routine searches its owner's routine list,
// which is what makes the cost per hit grow at the large sizes.

#include <benchmark/benchmark.h>

#include "bench/AllocationCounter.h"
#include "bench/FrameTimer.h"

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>

#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/SphereCollider.h"
#include "game/level/CoinMovement.h"
#include "game/level/DamageText.h"
#include "game/level/HealthSystem.h"
#include "game/level/LevelManager.h"
#include "game/level/Magnet.h"
#include "game/pool/PoolingManager.h"

namespace {

using starward::PoolingManager;

constexpr float kFrame = 0.02f;  // one physics step per frame

struct Level {
  sw::World world;
  PoolingManager* pool = nullptr;

  Level() {
    world.GetLog().SetEcho(false);
    world.Time().fixedDeltaTime = kFrame;
    world.CreateScene("Bench");
    world.CreateEntity("Level").AddComponent<starward::LevelManager>();
  }
  void MakePool(std::vector<starward::PoolItem> items) {
    sw::Entity& host = world.BuildEntity("Pools", nullptr, &world.ActiveScene());
    pool = host.AddComponent<PoolingManager>();
    pool->poolItems = std::move(items);
    sw::Entity* roots[] = {&host};
    world.Realize(roots);
  }
};

void Report(benchmark::State& state, long allocations, long frames) {
  state.counters["per_item_us"] =
      benchmark::Counter(static_cast<double>(frames) * static_cast<double>(state.range(0)),
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.counters["allocs_per_frame"] =
      static_cast<double>(allocations) / static_cast<double>(frames);
}

}  // namespace

static void BM_HitFrame(benchmark::State& state) {
  const int enemies = static_cast<int>(state.range(0));
  Level level;
  sw::Entity& shot = level.world.BuildTemplate("Shot");
  shot.SetTag("Bullet");
  shot.AddComponent<sw::SphereCollider>();
  sw::Entity& spark = level.world.BuildTemplate("Spark");
  // A hit effect lives one second: 50 frames of sparks in flight, and some to spare.
  level.MakePool({{&shot, enemies, false}, {&spark, enemies * 64, false}});
  std::vector<sw::Vec3> places;
  for (int i = 0; i < enemies; ++i) {
    sw::Entity& e = level.world.CreateEntity("Enemy");
    e.SetActive(false);
    e.SetPosition({static_cast<float>(i) * 3, 0, 0});
    e.AddComponent<sw::BoxCollider>()->isTrigger = true;
    auto* health = e.AddComponent<starward::HealthSystem>();
    health->maxHealth = 1e30f;
    health->hitEffect = &spark;
    e.SetActive(true);
    places.push_back(e.Position());
  }
  auto frame = [&] {
    for (const sw::Vec3& at : places) {
      sw::Entity* bullet = level.pool->UseObject(&shot, at, {});
      if (bullet) bullet->SetName(starward::FormatDamage(1.5f));
    }
    level.world.Tick(kFrame);
  };
  for (int i = 0; i < 200; ++i) frame();  // warm-up: routine frames, handler lists, overlap sets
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
  Report(state, allocations, frames);
}
BENCHMARK(BM_HitFrame)->Arg(16)->Arg(128)->Arg(1024)->Unit(benchmark::kMicrosecond);

static void BM_CoinFrame(benchmark::State& state) {
  const int coins = static_cast<int>(state.range(0));
  Level level;
  sw::Entity& magnet = level.world.CreateEntity("Magnet");
  auto* m = magnet.AddComponent<starward::Magnet>();
  m->magnetPower = 0.5f;
  m->magnetRange = 1e6f;
  sw::Entity& coin = level.world.BuildTemplate("Coin");
  coin.AddComponent<starward::CoinMovement>();
  level.MakePool({{&coin, coins, false}});
  for (int i = 0; i < coins; ++i)
    level.pool->UseObject(&coin, {static_cast<float>(i % 100), 0, static_cast<float>(i / 100)}, {});
  for (int i = 0; i < 50; ++i) level.world.Tick(kFrame);
  long frames = 0, allocations = 0;
  sw::bench::FrameTimer timer;
  timer.Reserve(static_cast<size_t>(state.max_iterations));
  for (auto _ : state) {
    long before = sw::bench::AllocationCount();
    timer.Time([&] { level.world.Tick(kFrame); });
    allocations += sw::bench::AllocationCount() - before;
    ++frames;
  }
  timer.Report(state, "frame_");
  Report(state, allocations, frames);
}
BENCHMARK(BM_CoinFrame)->Arg(16)->Arg(256)->Arg(4096)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();

// Cost of the power-ups in a fight, and the heap allocations they make
// (counted around the measured work by replacing the global operator new).
//   ShieldFrame a frame of play with the shield kept up, the laser kept firing
//               and the panel running: `range(0)` enemy bullets in flight
//               from a ring 6 units out, each destroyed by the shield and
//               replaced from the pool; a dozen enemies with health drifting
//               through the beam; one physics step per frame. Expected: zero
//               allocations per frame once warmed up.
//   BombBlast   one DeployBomb with `range(0)` enemies in reach, each hit and
//               logged. Expected: zero allocations once warmed up.

#include <benchmark/benchmark.h>

#include "bench/AllocationCounter.h"
#include "bench/FrameTimer.h"

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "engine/core/World.h"
#include "engine/diagnostics/Mover.h"
#include "engine/io/Files.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/ParticleEffect.h"
#include "engine/widgets/Button.h"
#include "engine/widgets/TextLabel.h"
#include "game/level/HealthSystem.h"
#include "game/level/LevelManager.h"
#include "game/player/Laser.h"
#include "game/player/MegaBomb.h"
#include "game/player/PowerUpMenu.h"
#include "game/player/Shield.h"
#include "game/pool/PoolingManager.h"
#include "game/progress/StatsManager.h"

namespace {

using namespace starward;

constexpr float kFrame = 1.0f / 60;

struct Fight {
  sw::World world;
  sw::Entity* spark = nullptr;
  sw::Entity* shot = nullptr;
  PoolingManager* pool = nullptr;
  Shield* shield = nullptr;
  Laser* laser = nullptr;
  MegaBomb* bomb = nullptr;
  std::vector<sw::Entity*> enemies;
  sw::Entity* shotGroup = nullptr;  // the pool's copies of the enemy bullet

  sw::Entity& Build(const std::string& name, sw::Entity* parent, auto&& fill) {
    sw::Entity& e = world.BuildEntity(name, parent, parent ? nullptr : &world.ActiveScene());
    fill(e);
    sw::Entity* roots[] = {&e};
    world.Realize(roots);
    return e;
  }

  Fight(int bullets, int enemyCount) {
    sw::SetDataDirectory(std::filesystem::temp_directory_path() / "starward-powerup-bench");
    world.GetLog().SetEcho(false);
    world.Time().fixedDeltaTime = kFrame;
    world.CreateScene("Bench");
    Build("Stats", nullptr, [](sw::Entity& e) {
      auto* stats = e.AddComponent<StatsManager>();
      stats->stats = {
          {"Shield", 1, std::nullopt}, {"Laser", 1, std::nullopt}, {"MegaBomb", 1, std::nullopt}};
      stats->shieldUpgradeList = {std::make_shared<ShieldData>(ShieldData{2})};
      stats->laserUpgradeList = {std::make_shared<LaserData>(LaserData{2})};
      stats->megaBombUpgradeList = {std::make_shared<MegaBombData>(MegaBombData{50, 1})};
    });
    Build("Level", nullptr, [](sw::Entity& e) { e.AddComponent<LevelManager>(); });
    spark = &world.BuildTemplate("Spark");
    shot = &world.BuildTemplate("Shot");
    shot->SetTag("EnemyBullet");
    auto* sphere = shot->AddComponent<sw::SphereCollider>();
    sphere->isTrigger = true;
    sphere->radius = 0.1f;
    shot->AddComponent<sw::Mover>()->inPhysicsStep = true;
    Build("Pools", nullptr, [&](sw::Entity& e) {
      pool = e.AddComponent<PoolingManager>();
      // Not growable: a head copy still in use (a bullet that slipped past the shield) would
      // make a growable pool copy its template, which is the pool's cost, not the power-ups'.
      pool->poolItems = {{spark, 4 * bullets + 64, false}, {shot, 3 * bullets + 16, false}};
    });

    shotGroup = world.FindByPath("Pool Group/Shot Group");

    sw::Entity& ship = Build("Ship", nullptr, [](sw::Entity& e) { e.SetTag("Player"); });
    Build("Shield", &ship, [&](sw::Entity& e) {
      auto* ball = e.AddComponent<sw::SphereCollider>();
      ball->isTrigger = true;
      ball->radius = 1.5f;
      shield = e.AddComponent<Shield>();
      shield->hitEffect = spark;
    });
    Build("Laser", &ship, [&](sw::Entity& e) {
      auto* box = e.AddComponent<sw::BoxCollider>();
      box->isTrigger = true;
      box->size = {1, 1, 10};
      box->center = {0, 0, 5};
      auto* fx = e.AddComponent<sw::ParticleEffect>();
      fx->playOnEnable = false;
      laser = e.AddComponent<Laser>();
      laser->burstFX = fx;
    });
    Build("Bomb", &ship, [&](sw::Entity& e) {
      auto* fx = e.AddComponent<sw::ParticleEffect>();
      fx->playOnEnable = false;
      bomb = e.AddComponent<MegaBomb>();
      bomb->mbFX = fx;
    });
    Build("UI", nullptr, [&](sw::Entity& ui) {
      sw::Ref<sw::Button> buttons[3];
      sw::Ref<sw::TextLabel> labels[3];
      for (int i = 0; i < 3; ++i) {
        sw::Entity& b = world.BuildEntity("Button" + std::to_string(i), &ui, nullptr);
        buttons[i] = b.AddComponent<sw::Button>();
        labels[i] = world.BuildEntity("Text", &b, nullptr).AddComponent<sw::TextLabel>();
      }
      auto* menu = ui.AddComponent<PowerUpMenu>();
      menu->shieldButton = buttons[0];
      menu->laserButton = buttons[1];
      menu->megaBombButton = buttons[2];
      menu->shieldText = labels[0];
      menu->laserText = labels[1];
      menu->megaBombText = labels[2];
      menu->shield = shield;
      menu->laser = laser;
      menu->megaBomb = bomb;
    });
    for (int i = 0; i < enemyCount; ++i) {
      enemies.push_back(&Build("Enemy" + std::to_string(i), nullptr, [&](sw::Entity& e) {
        e.SetTag("Enemy");
        e.SetPosition({static_cast<float>(i % 4) * 0.3f - 0.45f, 0, 2 + 0.6f * i});
        e.AddComponent<sw::BoxCollider>()->isTrigger = true;
        auto* health = e.AddComponent<HealthSystem>();
        health->maxHealth = 1e9f;  // never dies: the fight goes on
        health->hitEffect = spark;
        e.AddComponent<sw::Mover>()->velocity = {i % 2 ? 0.5f : -0.5f, 0, 0};
      }));
    }
    // A finger steering outside the panel: normal speed, one physics step per frame.
    world.Input().MutableTouches().push_back({0, 100, 100, sw::TouchPhase::Stationary});
    world.Tick(kFrame);
  }

  // One frame: the bullets in flight topped up from the ring, the power-ups kept going, and
  // enemies that drifted too far sent back across the beam.
  void Frame(int bullets, uint64_t n) {
    int inFlight = 0;
    for (size_t i = 0; i < shotGroup->ChildCount(); ++i)
      inFlight += shotGroup->Child(i)->ActiveSelf();
    for (int k = inFlight; k < bullets; ++k) {
      const float a = static_cast<float>((n * 7919 + static_cast<uint64_t>(k) * 104729) % 3600) *
                      (3.14159265f / 1800);
      const sw::Vec3 from{6 * std::cos(a), 0, 6 * std::sin(a)};
      sw::Entity* s = pool->UseObject(shot, from, {});
      if (!s) break;
      s->GetComponent<sw::Mover>()->velocity = from * -1.5f;
      pool->ReturnObject(s, 6);  // a bullet that misses leaves play
    }
    for (sw::Entity* e : enemies) {
      sw::Mover* m = e->GetComponent<sw::Mover>();
      if (std::abs(e->Position().x) > 1.5f) m->velocity.x = -m->velocity.x;
    }
    if (!shield->GetEntity().GetComponent<sw::Collider>()->Enabled()) shield->ShieldUp();
    if (!laser->IsFiring()) laser->ShootLaser();
    world.Tick(kFrame);
  }
};

}  // namespace

static void BM_ShieldFrame(benchmark::State& state) {
  const int bullets = static_cast<int>(state.range(0));
  Fight fight(bullets, 12);
  uint64_t n = 0;
  for (int i = 0; i < 1200; ++i) fight.Frame(bullets, n++);  // warm-up: pools, routines, pairs
  long frames = 0, allocations = 0;
  sw::bench::FrameTimer timer;
  timer.Reserve(static_cast<size_t>(state.max_iterations));
  for (auto _ : state) {
    long before = sw::bench::AllocationCount();
    timer.Time([&] { fight.Frame(bullets, n++); });
    allocations += sw::bench::AllocationCount() - before;
    ++frames;
  }
  state.counters["bullets"] = bullets;
  timer.Report(state, "frame_");
  state.counters["allocs_per_frame"] =
      static_cast<double>(allocations) / static_cast<double>(frames);
}
BENCHMARK(BM_ShieldFrame)->Arg(100)->Arg(300)->Unit(benchmark::kMicrosecond);

static void BM_BombBlast(benchmark::State& state) {
  const int enemies = static_cast<int>(state.range(0));
  Fight fight(0, enemies);
  auto settle = [&] {
    // The hit effects of a blast go back to the pool a second later.
    for (int i = 0; i < 61; ++i) fight.world.Tick(kFrame);
  };
  fight.bomb->DeployBomb();  // warm-up: query and log scratch, routine frames
  settle();
  long blasts = 0, allocations = 0;
  for (auto _ : state) {
    long before = sw::bench::AllocationCount();
    fight.bomb->DeployBomb();
    allocations += sw::bench::AllocationCount() - before;
    ++blasts;
    state.PauseTiming();
    settle();
    state.ResumeTiming();
  }
  state.counters["enemies"] = enemies;
  state.counters["allocs_per_blast"] =
      static_cast<double>(allocations) / static_cast<double>(blasts);
}
BENCHMARK(BM_BombBlast)->Arg(12)->Arg(100)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();

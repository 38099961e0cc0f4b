// Cost of a frame of a dense fight, and the heap allocations it makes (counted
// around the measured frames by replacing the global operator new; expected:
// zero once the fight has warmed up).
//
// A row of guns fires fans of five pooled bullets five times a second at a
// block of twenty enemies with health (never killed); two launchers fire a
// homing missile every half second at the nearest enemy. Bullets leave play
// by striking an enemy (which shows a pooled hit effect), by the top edge
// volume, or by their 2 s lifetime. The first argument is the number of guns.
// With the second argument 1, the ship stands between the guns and the enemies
// with its shield kept up, and eight enemy guns fire narrow fans at it: every enemy
// bullet that strikes the bubble shows a pooled hit effect and goes back to
// its pool, the frames the mean hides.
// Counters: bullets and missiles in flight (mean over the measured frames),
// hit effects showing (on enemies and, with the shield, on the bubble),
// allocations per frame, the frame's thread-CPU cost per bullet in flight,
// and each frame's thread-CPU and wall time: mean, 99th percentile and worst
// (microseconds). On a shared machine the wall clock's tail is mostly the
// thread waiting for a core; the CPU clock is the frame's own cost.

#include <benchmark/benchmark.h>

#include "bench/AllocationCounter.h"
#include "bench/FrameTimer.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/World.h"
#include "engine/io/Files.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/scene/Registry.h"
#include "game/level/HealthSystem.h"
#include "game/level/LevelManager.h"
#include "game/player/AutoShoot.h"
#include "game/player/BulletMove.h"
#include "game/player/MissileMove.h"
#include "game/player/Shield.h"
#include "game/player/WeaponTypes.h"
#include "game/pool/PoolingManager.h"
#include "game/progress/ShieldData.h"
#include "game/progress/ShootProfile.h"
#include "game/progress/StatsManager.h"

namespace {

using starward::AutoShoot;
using sw::Entity;

std::shared_ptr<starward::ShootProfile> Profile(float speed, float interval, float destroyRate,
                                                float spread, int amount) {
  auto p = std::make_shared<starward::ShootProfile>();
  p->speed = speed;
  p->damage = 1;
  p->fireRate = 0;
  p->interval = interval;
  p->destroyRate = destroyRate;
  p->spread = spread;
  p->amount = amount;
  return p;
}

// Guns keep their template and profile private, as scene data sets them; so does this.
template <class T>
void SetField(sw::Component& c, const char* name, T value) {
  const sw::ComponentInfo* info = sw::Registry::Instance().FindComponent(c.Type());
  *static_cast<T*>(info->FindField(name)->In(static_cast<void*>(&c))) = std::move(value);
}

Entity& Projectile(sw::World& world, const char* name, bool missile, const char* tag = "Bullet") {
  Entity& t = world.BuildTemplate(name);
  t.SetTag(tag);
  t.AddComponent<sw::RigidBody>();
  auto* shape = t.AddComponent<sw::SphereCollider>();
  shape->radius = 0.1f;
  shape->isTrigger = true;
  if (missile) {
    t.AddComponent<starward::MissileMove>()->isPlayer = true;
  } else {
    t.AddComponent<starward::BulletMove>();
  }
  return t;
}

struct Fight {
  sw::World world;
  Entity* bullets = nullptr;       // the group of pooled bullets
  Entity* missiles = nullptr;      // the group of pooled missiles
  Entity* sparks = nullptr;        // the group of pooled hit effects
  Entity* enemyBullets = nullptr;  // the group of the enemy guns' bullets (with the shield)
  starward::Shield* shield = nullptr;

  Fight(int guns, bool withShield) {
    starward::RegisterWeaponTypes(sw::Registry::Instance());
    world.GetLog().SetEcho(false);
    world.GetLog().SetCapture(true);
    world.CreateScene("Fight");
    Entity& bullet = Projectile(world, "Bullet", false);
    Entity& missile = Projectile(world, "Missile", true);
    Entity& spark = world.BuildTemplate("Spark");
    Entity& enemyBullet = Projectile(world, "EnemyBullet", false, "EnemyBullet");

    std::vector<Entity*> roots;
    if (withShield) {
      sw::SetDataDirectory(std::filesystem::temp_directory_path() / "starward-fight-bench");
      Entity& stats = world.BuildEntity("Stats", nullptr, &world.ActiveScene());
      auto* manager = stats.AddComponent<starward::StatsManager>();
      manager->stats = {{"Shield", 1, std::nullopt}};
      manager->shieldUpgradeList = {
          std::make_shared<starward::ShieldData>(starward::ShieldData{2})};
      roots.push_back(&stats);
    }
    Entity& level = world.BuildEntity("Level", nullptr, &world.ActiveScene());
    level.AddComponent<starward::LevelManager>();
    auto* pool = level.AddComponent<starward::PoolingManager>();
    pool->poolItems = {{&bullet, 64 * guns, false},
                       {&missile, 16, false},
                       {&spark, 768, false},
                       {&enemyBullet, 512, false}};
    roots.push_back(&level);
    for (int i = 0; i < 20; ++i) {
      Entity& e = world.BuildEntity("Enemy " + std::to_string(i), nullptr, &world.ActiveScene());
      e.SetTag("Enemy");
      e.SetPosition({static_cast<float>(i % 5) * 3 - 6, 0, 12 + static_cast<float>(i / 5) * 3});
      e.AddComponent<sw::BoxCollider>()->isTrigger = true;
      auto* health = e.AddComponent<starward::HealthSystem>();
      health->maxHealth = 1e9f;
      health->hitEffect = &spark;
      roots.push_back(&e);
    }
    Entity& edge = world.BuildEntity("Top Edge", nullptr, &world.ActiveScene());
    edge.SetTag("Deactivator");
    edge.SetPosition({0, 0, 26});
    auto* box = edge.AddComponent<sw::BoxCollider>();
    box->size = {200, 4, 1};
    box->isTrigger = true;
    roots.push_back(&edge);
    Entity& bottom = world.BuildEntity("Bottom Edge", nullptr, &world.ActiveScene());
    bottom.SetTag("Deactivator");
    bottom.SetPosition({0, 0, -4});
    auto* low = bottom.AddComponent<sw::BoxCollider>();
    low->size = {200, 4, 1};
    low->isTrigger = true;
    roots.push_back(&bottom);

    auto fans = Profile(15, 0.2f, 2, 8, 5);
    auto homing = Profile(10, 0.5f, 3, 0, 1);
    for (int i = 0; i < guns + 2; ++i) {
      const bool launcher = i >= guns;
      Entity& e = world.BuildEntity("Gun " + std::to_string(i), nullptr, &world.ActiveScene());
      e.SetPosition(
          {launcher ? (i - guns) * 20.0f - 10 : (static_cast<float>(i) - guns / 2.0f), 0, 0});
      auto* gun = e.AddComponent<AutoShoot>();
      gun->SwitchProfile(launcher ? homing : fans);
      SetField(*gun, "bulletTemplate", sw::Ref<Entity>(launcher ? &missile : &bullet));
      roots.push_back(&e);
    }
    if (withShield) {
      Entity& ship = world.BuildEntity("Ship", nullptr, &world.ActiveScene());
      ship.SetTag("Player");
      ship.SetPosition({0, 0, 6});
      Entity& bubble = world.BuildEntity("Shield", &ship, nullptr);
      auto* ball = bubble.AddComponent<sw::SphereCollider>();
      ball->isTrigger = true;
      ball->radius = 1.5f;
      shield = bubble.AddComponent<starward::Shield>();
      shield->hitEffect = &spark;
      roots.push_back(&ship);
      // Enemy guns between the enemies and the ship, turned to fire narrow fans down the
      // screen: nearly every one of their bullets (some 400 a second) strikes the bubble.
      auto enemyFans = Profile(12, 0.1f, 3, 1, 5);
      for (int i = 0; i < 8; ++i) {
        Entity& e =
            world.BuildEntity("Enemy Gun " + std::to_string(i), nullptr, &world.ActiveScene());
        e.SetPosition({static_cast<float>(i) * 0.3f - 1.05f, 0, 10});
        e.SetRotation(sw::Quat::AngleAxis(180, sw::Vec3::Up()));
        auto* gun = e.AddComponent<AutoShoot>();
        gun->SwitchProfile(enemyFans);
        SetField(*gun, "bulletTemplate", sw::Ref<Entity>(&enemyBullet));
        roots.push_back(&e);
      }
    }
    world.Realize(roots);
    bullets = world.FindByPath("Pool Group/Bullet Group");
    missiles = world.FindByPath("Pool Group/Missile Group");
    sparks = world.FindByPath("Pool Group/Spark Group");
    enemyBullets = world.FindByPath("Pool Group/EnemyBullet Group");
  }

  static size_t Active(const Entity& group) {
    size_t n = 0;
    for (size_t i = 0; i < group.ChildCount(); ++i) n += group.Child(i)->ActiveSelf() ? 1 : 0;
    return n;
  }

  void Frame() {
    if (shield && !shield->GetEntity().GetComponent<sw::Collider>()->Enabled()) shield->ShieldUp();
    world.Tick(1.0f / 60);
  }
};

}  // namespace

static void BM_FightFrame(benchmark::State& state) {
  Fight fight(static_cast<int>(state.range(0)), state.range(1) != 0);
  for (int i = 0; i < 600; ++i) fight.Frame();  // 10 s: pools, lists, routines
  const size_t logLines = fight.world.GetLog().Captured().size();
  long frames = 0, allocations = 0;
  double bullets = 0, missiles = 0, sparks = 0, enemyBullets = 0;
  sw::bench::FrameTimer timer;
  timer.Reserve(static_cast<size_t>(state.max_iterations));
  for (auto _ : state) {
    long before = sw::bench::AllocationCount();
    timer.Time([&] { fight.Frame(); });
    allocations += sw::bench::AllocationCount() - before;
    state.PauseTiming();
    bullets += static_cast<double>(Fight::Active(*fight.bullets));
    missiles += static_cast<double>(Fight::Active(*fight.missiles));
    sparks += static_cast<double>(Fight::Active(*fight.sparks));
    if (fight.enemyBullets) enemyBullets += static_cast<double>(Fight::Active(*fight.enemyBullets));
    state.ResumeTiming();
    ++frames;
  }
  const double n = static_cast<double>(frames);
  state.counters["guns"] = static_cast<double>(state.range(0));
  state.counters["shield"] = static_cast<double>(state.range(1));
  timer.Report(state, "frame_");
  state.counters["bullets_in_flight"] = bullets / n;
  state.counters["missiles_in_flight"] = missiles / n;
  state.counters["hit_effects_shown"] = sparks / n;
  state.counters["allocs_per_frame"] = static_cast<double>(allocations) / n;
  state.counters["enemy_bullets_in_flight"] = enemyBullets / n;
  // Every projectile in flight: the ship's bullets and missiles and the enemies'.
  state.counters["cpu_ns_per_bullet"] = timer.CpuNs() / (bullets + missiles + enemyBullets);
  // Anything logged during play (errors included) would also be an allocation.
  state.counters["log_lines"] =
      static_cast<double>(fight.world.GetLog().Captured().size() - logLines);
}
BENCHMARK(BM_FightFrame)
    ->Args({12, 0})
    ->Args({48, 0})
    ->Args({12, 1})
    ->Args({48, 1})
    ->Unit(benchmark::kMicrosecond);
// The cost per bullet as the fight grows, without and with the shield under fire: flat means each
// bullet costs the same whatever else flies.
BENCHMARK(BM_FightFrame)->ArgsProduct({{6, 24, 96}, {0, 1}})->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();

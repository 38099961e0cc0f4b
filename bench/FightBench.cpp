// Cost of a frame of a dense fight, and the heap allocations it makes (counted
// around the measured frames by replacing the global operator new; expected:
// zero once the fight has warmed up).
//
// A row of guns fires fans of five pooled bullets five times a second at a
// block of twenty enemies with health (never killed); two launchers fire a
// homing missile every half second at the nearest enemy. Bullets leave play
// by striking an enemy (which shows a pooled hit effect), by the top edge
// volume, or by their 2 s lifetime. The argument is the number of guns.
// Counters: bullets and missiles in flight (mean over the measured frames),
// allocations per frame, and the frame's cost per bullet in flight.

#include <benchmark/benchmark.h>

#include "bench/AllocationCounter.h"

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/scene/Registry.h"
#include "game/level/HealthSystem.h"
#include "game/level/LevelManager.h"
#include "game/player/AutoShoot.h"
#include "game/player/BulletMove.h"
#include "game/player/MissileMove.h"
#include "game/player/WeaponTypes.h"
#include "game/pool/PoolingManager.h"
#include "game/progress/ShootProfile.h"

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

Entity& Projectile(sw::World& world, const char* name, bool missile) {
  Entity& t = world.BuildTemplate(name);
  t.SetTag("Bullet");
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
  Entity* bullets = nullptr;   // the group of pooled bullets
  Entity* missiles = nullptr;  // the group of pooled missiles

  explicit Fight(int guns) {
    starward::RegisterWeaponTypes(sw::Registry::Instance());
    world.GetLog().SetEcho(false);
    world.GetLog().SetCapture(true);
    world.CreateScene("Fight");
    Entity& bullet = Projectile(world, "Bullet", false);
    Entity& missile = Projectile(world, "Missile", true);
    Entity& spark = world.BuildTemplate("Spark");

    Entity& level = world.BuildEntity("Level", nullptr, &world.ActiveScene());
    level.AddComponent<starward::LevelManager>();
    auto* pool = level.AddComponent<starward::PoolingManager>();
    pool->poolItems = {{&bullet, 64 * guns, false}, {&missile, 16, false}, {&spark, 128, false}};

    std::vector<Entity*> roots{&level};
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
    world.Realize(roots);
    bullets = world.FindByPath("Pool Group/Bullet Group");
    missiles = world.FindByPath("Pool Group/Missile Group");
  }

  static size_t Active(const Entity& group) {
    size_t n = 0;
    for (size_t i = 0; i < group.ChildCount(); ++i) n += group.Child(i)->ActiveSelf() ? 1 : 0;
    return n;
  }
};

}  // namespace

static void BM_FightFrame(benchmark::State& state) {
  Fight fight(static_cast<int>(state.range(0)));
  for (int i = 0; i < 600; ++i) fight.world.Tick(1.0f / 60);  // 10 s: pools, lists, routines
  const size_t logLines = fight.world.GetLog().Captured().size();
  long frames = 0, allocations = 0;
  double bullets = 0, missiles = 0;
  double ticked = 0;  // nanoseconds inside the measured frames
  for (auto _ : state) {
    long before = sw::bench::AllocationCount();
    const auto start = std::chrono::steady_clock::now();
    fight.world.Tick(1.0f / 60);
    ticked +=
        std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count();
    allocations += sw::bench::AllocationCount() - before;
    state.PauseTiming();
    bullets += static_cast<double>(Fight::Active(*fight.bullets));
    missiles += static_cast<double>(Fight::Active(*fight.missiles));
    state.ResumeTiming();
    ++frames;
  }
  const double n = static_cast<double>(frames);
  state.counters["guns"] = static_cast<double>(state.range(0));
  state.counters["bullets_in_flight"] = bullets / n;
  state.counters["missiles_in_flight"] = missiles / n;
  state.counters["allocs_per_frame"] = static_cast<double>(allocations) / n;
  state.counters["ns_per_bullet"] = ticked / bullets;
  // Anything logged during play (errors included) would also be an allocation.
  state.counters["log_lines"] =
      static_cast<double>(fight.world.GetLog().Captured().size() - logLines);
}
BENCHMARK(BM_FightFrame)->Arg(12)->Arg(48)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();

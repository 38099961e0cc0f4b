/*
 * Builds a small running level in which power-up tests can fire a shield, laser or bomb from a
 * ship and inspect the results. The constructor sets up stats, level and pools, then the ship, and
 * runs one frame so that they have started before a test adds anything. Entities go through one
 * helper that fills them before realizing them, and the power-ups become children of the ship.
 * Time moves only when a test asks for frames, and the checks read the captured log, the pool and
 * the enemies' health.
 */
#include "tests/game/player/PowerUpFixture.h"

#include <memory>

#include "engine/io/Files.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/ParticleEffect.h"
#include "game/level/HealthSystem.h"
#include "game/level/LevelManager.h"
#include "game/player/Laser.h"
#include "game/player/MegaBomb.h"
#include "game/player/Shield.h"
#include "game/pool/PoolingManager.h"
#include "game/progress/StatsManager.h"
#include "tests/support/WorldFixture.h"

namespace starward::test {

PowerUpTest::PowerUpTest() {
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  dir = std::filesystem::temp_directory_path() /
        ("starward-powerups-" + std::string(info->test_suite_name()) + "-" + info->name());
  // Files left by an earlier run that broke off would otherwise be loaded as saved progress.
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  sw::SetDataDirectory(dir);
  sw::test::QuietLog(world);
  // Physics step and frame are equally long, so a tick advances both together.
  world.Time().fixedDeltaTime = kFrame;
  world.CreateScene("Level");

  Build("Stats", [&](sw::Entity& e) {
    stats = e.AddComponent<StatsManager>();
    stats->stats = {
        {"Shield", 2, std::nullopt}, {"Laser", 2, std::nullopt}, {"MegaBomb", 2, std::nullopt}};
    stats->shieldUpgradeList = {std::make_shared<ShieldData>(ShieldData{1}),
                                std::make_shared<ShieldData>(ShieldData{kShieldHold})};
    // The second entry is the one in force: LaserTest finds laserDuration at kLaserHold, not at
    // the 1 listed first or the 6 set in MakeLaser.
    stats->laserUpgradeList = {std::make_shared<LaserData>(LaserData{1}),
                               std::make_shared<LaserData>(LaserData{kLaserHold})};
    stats->megaBombUpgradeList = {
        std::make_shared<MegaBombData>(MegaBombData{3, 10}),
        std::make_shared<MegaBombData>(MegaBombData{kBombRadius, kBombDamage})};
  });
  Build("Level", [](sw::Entity& e) { e.AddComponent<LevelManager>(); });
  // Must exist before the pool, the enemies and the shield, which all take this pointer.
  spark = &world.BuildTemplate("Spark");
  Build("Pools", [&](sw::Entity& e) {
    pool = e.AddComponent<PoolingManager>();
    pool->poolItems = {{spark, 8, false}};
  });
  ship = &Build("Ship", [](sw::Entity& e) { e.SetTag("Player"); });
  Tick();  // starts: the store loads (no file yet)
  // Drops the start-up lines, so a test's log begins with what it causes itself.
  world.GetLog().ClearCaptured();
}

PowerUpTest::~PowerUpTest() {
  // Taking the error code keeps a failed removal from throwing out of the destructor.
  std::error_code ignored;
  std::filesystem::remove_all(dir, ignored);
}

sw::Entity& PowerUpTest::Build(const std::string& name,
                               const std::function<void(sw::Entity&)>& fill, sw::Entity* parent) {
  // A child gets no scene of its own here; only an entity without a parent is put in the active
  // scene.
  sw::Entity& e = world.BuildEntity(name, parent, parent ? nullptr : &world.ActiveScene());
  fill(e);
  sw::Entity* roots[] = {&e};
  world.Realize(roots);
  return e;
}

sw::Entity& PowerUpTest::Enemy(const std::string& name, sw::Vec3 at, float health,
                               const std::string& tag, bool withHealth) {
  return Build(name, [&](sw::Entity& e) {
    e.SetTag(tag);
    e.SetPosition(at);
    e.AddComponent<sw::BoxCollider>()->isTrigger = true;
    // Without health the enemy is only a tagged trigger, and Health() must not be called on it.
    if (!withHealth) return;
    auto* h = e.AddComponent<HealthSystem>();
    h->maxHealth = health;
    h->isSpawned = true;
    h->hitEffect = spark;
  });
}

Shield& PowerUpTest::MakeShield() {
  Shield* shield = nullptr;
  Build(
      "Shield",
      [&](sw::Entity& e) {
        auto* sphere = e.AddComponent<sw::SphereCollider>();
        sphere->isTrigger = true;
        sphere->radius = 1;
        shield = e.AddComponent<Shield>();
        shield->shieldDuration = 7;
        shield->hitEffect = spark;
      },
      ship);
  return *shield;
}

Laser& PowerUpTest::MakeLaser() {
  Laser* laser = nullptr;
  Build(
      "Laser",
      [&](sw::Entity& e) {
        auto* box = e.AddComponent<sw::BoxCollider>();
        box->isTrigger = true;
        // At full scale the beam spans z 0 to 10 and x -0.5 to 0.5 from the ship, so an enemy at
        // {0.2, 0, 2.5} is inside.
        box->size = {1, 1, 10};
        box->center = {0, 0, 5};
        auto* effect = e.AddComponent<sw::ParticleEffect>();
        effect->playOnEnable = false;
        laser = e.AddComponent<Laser>();
        laser->laserDuration = 6;
        laser->burstFX = effect;
      },
      ship);
  return *laser;
}

MegaBomb& PowerUpTest::MakeBomb() {
  MegaBomb* bomb = nullptr;
  Build(
      "Bomb",
      [&](sw::Entity& e) {
        auto* effect = e.AddComponent<sw::ParticleEffect>();
        effect->playOnEnable = false;
        effect->startSize = {1, kBombEffectSize};
        bomb = e.AddComponent<MegaBomb>();
        bomb->radius = 2;
        bomb->damage = 1;
        bomb->mbFX = effect;
      },
      ship);
  return *bomb;
}

void PowerUpTest::Tick(int frames) {
  for (int i = 0; i < frames; ++i) world.Tick(kFrame);
}

void PowerUpTest::RunFor(float seconds) {
  // The small margin stops rounding in the summed clock from adding an extra frame; zero seconds
  // runs none.
  const double end = world.Time().time + seconds - 1e-6;
  while (world.Time().time < end) world.Tick(kFrame);
}

const std::vector<std::string>& PowerUpTest::Log() {
  return world.GetLog().Captured();
}

std::vector<std::string> PowerUpTest::Errors() {
  std::vector<std::string> out;
  for (const std::string& line : Log())
    if (line.rfind("Error in ", 0) == 0) out.push_back(line);
  // Searching backwards from position 0 can match only at the start of a line, so "treff" is left
  // out.
  return out;
}

std::vector<sw::Entity*> PowerUpTest::ActiveSparks() {
  std::vector<sw::Entity*> out;
  sw::Entity* group = world.FindByPath("Pool Group/Spark Group");
  // No such group means no sparks, not a failure.
  if (!group) return out;
  for (size_t i = 0; i < group->ChildCount(); ++i)
    if (group->Child(i)->ActiveSelf()) out.push_back(group->Child(i));
  return out;
}

float PowerUpTest::Health(const sw::Entity& e) {
  return e.GetComponent<HealthSystem>()->CurrentHealth();
}

}  // namespace starward::test

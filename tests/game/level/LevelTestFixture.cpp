/*
 * Sets up the small level that the level-play tests run in and gives them shorthand for making
 * entities, passing time and reading results. The constructor prepares process-wide state first
 * (types, data directory, random seed), then the world, then the entities, and ends with one frame
 * that runs their starts. Enemy and Bullet go through Build, which fills an entity before
 * realizing it. Tick and RunFor advance in frames of kStep, and Errors and ActiveCopies read what
 * those frames left.
 */
#include "tests/game/level/LevelTestFixture.h"

#include "engine/io/Files.h"
#include "engine/math/Random.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/SphereCollider.h"
#include "engine/platform/headless/HeadlessPlatform.h"
#include "engine/scene/EngineTypes.h"
#include "engine/scene/Registry.h"
#include "engine/widgets/TextLabel.h"
#include "game/GameTypes.h"
#include "game/level/DeathSystem.h"
#include "game/level/HealthSystem.h"
#include "game/level/LevelManager.h"
#include "game/pool/PoolingManager.h"
#include "game/progress/StatsManager.h"
#include "game/ui/UpdateMoney.h"
#include "tests/support/WorldFixture.h"

namespace starward::test {

void RegisterLevelTestTypes() {
  // The static's initialiser runs on the first call only, so fixtures built later in the same
  // process skip the registration.
  static const bool registered = [] {
    sw::Registry& r = sw::Registry::Instance();
    sw::RegisterEngineTypes(r);
    RegisterGameTypes(r);
    return true;
  }();
  (void)registered;
}

LevelTest::LevelTest() {
  RegisterLevelTestTypes();
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  // The suite and test names are part of the path, so tests with different names keep their saves
  // apart.
  dir = std::filesystem::temp_directory_path() /
        ("starward-level-" + std::string(info->test_suite_name()) + "-" + info->name());
  // Clears what an interrupted run may have left, since the first frame below must find no saved
  // file.
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  sw::SetDataDirectory(dir);
  sw::seedRandom(7);

  sw::test::QuietLog(world);
  world.Time().fixedDeltaTime = kStep;
  sw::HeadlessPlatform::Install(world);
  world.CreateScene("Level1");

  Build("Stats", [&](sw::Entity& e) {
    stats = e.AddComponent<StatsManager>();
    stats->healthUpgradeList = {20, 30};
    stats->stats = {{"Health", 2, std::nullopt}};
  });
  Build("Level", [&](sw::Entity& e) { level = e.AddComponent<LevelManager>(); });
  Build("Score", [&](sw::Entity& e) { scoreLabel = e.AddComponent<sw::TextLabel>(); });
  Build("Money", [&](sw::Entity& e) {
    money = e.AddComponent<UpdateMoney>();
    money->scoreDisplay = scoreLabel;
  });
  // The templates come before the pool, whose items hold pointers to them.
  spark = &world.BuildTemplate("Spark");
  drop = &world.BuildTemplate("Drop");
  Build("Pools", [&](sw::Entity& e) {
    pool = e.AddComponent<PoolingManager>();
    pool->poolItems = {{spark, 4, false}, {drop, 2, false}};
  });
  Tick();  // starts: the store loads (no file yet), the display shows the money
  // Drops the start-up lines, so that Log and Errors hold only what the test itself causes.
  world.GetLog().ClearCaptured();
}

LevelTest::~LevelTest() {
  // With an error code, a failed removal does not throw out of the destructor.
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
}

sw::Entity& LevelTest::Build(const std::string& name, const std::function<void(sw::Entity&)>& fill,
                             sw::Entity* parent) {
  sw::Entity& e = world.BuildEntity(name, parent, parent ? nullptr : &world.ActiveScene());
  fill(e);
  sw::Entity* roots[] = {&e};
  world.Realize(roots);
  return e;
}

sw::Entity& LevelTest::Enemy(const std::string& name, sw::Vec3 at, float maxHealth, bool withDeath,
                             bool spawned) {
  return Build(name, [&](sw::Entity& e) {
    e.SetPosition(at);
    e.AddComponent<sw::BoxCollider>()->isTrigger = true;
    auto* h = e.AddComponent<HealthSystem>();
    h->maxHealth = maxHealth;
    h->hitEffect = spark;
    h->isSpawned = spawned;
    if (withDeath) e.AddComponent<DeathSystem>();
  });
}

sw::Entity& LevelTest::Bullet(const std::string& name, sw::Vec3 at, const std::string& tag) {
  return Build(name, [&](sw::Entity& e) {
    e.SetTag(tag);
    e.SetPosition(at);
    e.AddComponent<sw::SphereCollider>()->radius = 0.1f;
  });
}

void LevelTest::Tick(int frames) {
  for (int i = 0; i < frames; ++i) world.Tick(kStep);
}

void LevelTest::RunFor(float seconds) {
  // The slack absorbs rounding: 0.02f lies just below 0.02, so 50 steps sum to about 0.99999998
  // and would otherwise take a 51st frame to reach 1 s.
  const double end = world.Time().time + seconds - 1e-6;
  while (world.Time().time < end) world.Tick(kStep);
}

const std::vector<std::string>& LevelTest::Log() const {
  return const_cast<sw::World&>(world).GetLog().Captured();
}

std::vector<std::string> LevelTest::Errors() const {
  std::vector<std::string> out;
  for (const std::string& line : Log())
    if (line.rfind("Error in ", 0) == 0) out.push_back(line);
  return out;
}

// A group that is not found gives an empty list, just like a group without active copies.
std::vector<sw::Entity*> LevelTest::ActiveCopies(const std::string& templateName) {
  std::vector<sw::Entity*> out;
  sw::Entity* group = world.FindByPath("Pool Group/" + templateName + " Group");
  if (!group) return out;
  for (size_t i = 0; i < group->ChildCount(); ++i)
    if (group->Child(i)->ActiveSelf()) out.push_back(group->Child(i));
  return out;
}

}  // namespace starward::test

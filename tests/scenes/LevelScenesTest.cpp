// The level-play scenes in tests/scenes/level, loaded from their files and
// run headless: fields by their scene names, event lists bound in the files,
// pooled templates that are entities of the scene. Every frame is one physics
// step long. The headless runner cannot load them yet (it registers the engine's
// types only), so they are run here through the scene manager.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/World.h"
#include "engine/io/Files.h"
#include "engine/math/Random.h"
#include "engine/physics/Collider.h"
#include "engine/platform/headless/HeadlessPlatform.h"
#include "engine/scene/Registry.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/SchemaWriter.h"
#include "engine/widgets/FilledImage.h"
#include "engine/widgets/TextLabel.h"
#include "game/level/CreateObject.h"
#include "game/level/DamageText.h"
#include "game/level/EnemyWaves.h"
#include "game/level/HealthSystem.h"
#include "game/level/LevelManager.h"
#include "game/pool/PoolingManager.h"
#include "game/progress/SaveData.h"
#include "game/progress/SaveDataCodec.h"
#include "game/progress/SaveSystem.h"
#include "game/progress/StatsManager.h"
#include "game/ui/UpdateMoney.h"
#include "tests/game/level/LevelTestFixture.h"

namespace starward {
namespace {

using sw::Entity;
using sw::Vec3;

class LevelScenes : public ::testing::Test {
 protected:
  LevelScenes() : scenes(world, STARWARD_TEST_DIR "/scenes", sw::Registry::Instance()) {
    test::RegisterLevelTestTypes();
    dir = std::filesystem::temp_directory_path() /
          ("starward-level-scenes-" +
           std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    sw::SetDataDirectory(dir);
    sw::seedRandom(1);
    world.GetLog().SetEcho(false);
    world.GetLog().SetCapture(true);
    sw::HeadlessPlatform::Install(world);
  }
  ~LevelScenes() override { std::filesystem::remove_all(dir); }

  void Load(const std::string& name) {
    scenes.LoadScene(std::string(STARWARD_TEST_DIR) + "/scenes/level/" + name + ".json");
  }
  Entity& Find(const std::string& path) {
    Entity* e = world.FindByPath(path);
    if (!e) throw std::runtime_error("no entity " + path);
    return *e;
  }
  void Run(int frames) {
    for (int i = 0; i < frames; ++i) {
      world.Tick(world.Time().fixedDeltaTime);
      scenes.Poll();
    }
  }
  void RunFor(float seconds) {
    Run(static_cast<int>(seconds / world.Time().fixedDeltaTime + 0.5f));
  }
  int LogCount(const std::string& line) const {
    const auto& log = const_cast<sw::World&>(world).GetLog().Captured();
    return static_cast<int>(std::count(log.begin(), log.end(), line));
  }
  std::vector<std::string> Errors() {
    std::vector<std::string> out;
    for (const std::string& line : world.GetLog().Captured())
      if (line.rfind("Error in ", 0) == 0) out.push_back(line);
    return out;
  }
  SaveData Saved() {
    std::optional<SaveData> data = SaveSystem::Load<SaveData>();
    EXPECT_TRUE(data.has_value());
    return data ? *data : SaveData{};
  }

  std::filesystem::path dir;
  sw::World world;
  sw::SceneManager scenes;
};

// The typical kill: a gun's bullet, named with its damage, flies into an enemy's trigger; the
// enemy's health, death, spawner and event list run, and the kill reaches the score label.
TEST_F(LevelScenes, BulletsNamedWithTheirDamageKillAnEnemyAndTheScoreLabelShowsIt) {
  Load("LevelKill");
  Run(1);
  PoolingManager& pool = *PoolingManager::instance;
  Entity& shot = Find("Templates/Shot");
  Entity& raider = Find("Raider");
  auto& health = *raider.GetComponent<HealthSystem>();
  EXPECT_EQ(LevelManager::instance->totalEnemy, 1);

  std::vector<Entity*> fired;
  for (int i = 0; i < 3; ++i) {
    Entity* bullet = pool.UseObject(&shot, {0, 0, 0}, {});
    ASSERT_NE(bullet, nullptr);
    bullet->SetName(FormatDamage(4));
    fired.push_back(bullet);
    RunFor(0.6f);  // 5 units at 10 per second: struck and given back
    EXPECT_FALSE(bullet->ActiveSelf()) << i;
  }
  EXPECT_LE(health.CurrentHealth(), 0);
  EXPECT_FALSE(raider.ActiveSelf());
  EXPECT_EQ(raider.Tag(), "Untagged");
  EXPECT_FALSE(raider.GetComponent<sw::Collider>()->Enabled());
  // The bar follows the health past zero; its frame is hidden by then.
  EXPECT_FLOAT_EQ(Find("Raider/BarFrame/Bar").LocalScale().x, -0.2f);
  EXPECT_FALSE(Find("Raider/BarFrame").ActiveSelf());
  EXPECT_EQ(LogCount("Level: raider down"), 1);
  EXPECT_EQ(LogCount("Pang Raider"), 1);
  const int score = LevelManager::instance->score;
  EXPECT_GE(score, 25);
  EXPECT_LT(score, 50);
  EXPECT_EQ(Find("Hud/Score").GetComponent<sw::TextLabel>()->text, UpdateMoney::ScoreText(score));
  Entity& wreck = *Find("Pool Group/Wreck Group").Child(0);
  EXPECT_TRUE(wreck.ActiveSelf());
  EXPECT_EQ(wreck.Position(), (Vec3{0, 0, 5}));
  EXPECT_TRUE(Errors().empty());
}

TEST_F(LevelScenes, AWonLevelThenALostOneMergeTheirMedalsSaveAndShowTheEndScreen) {
  Load("LevelEnd");
  Run(1);
  Find("Shots/10").SetActive(true);
  RunFor(0.5f);  // the boss is struck; its death event calls GameEnd
  EXPECT_FALSE(Find("Boss").ActiveSelf());
  EXPECT_FALSE(Find("EndScreen").ActiveSelf());
  RunFor(0.3f);
  EXPECT_TRUE(Find("EndScreen").ActiveSelf());
  EXPECT_EQ(LogCount("Level: game end"), 1);
  SaveData won = Saved();
  EXPECT_EQ(*won.achievementList.at("LevelEnd"), (Medals{true, true, true}));
  EXPECT_TRUE(won.levelCompleted.at("LevelEnd"));

  // The same level again; the store survives the scene change, its copy in the file does not.
  Load("LevelEnd");
  world.GetLog().ClearCaptured();
  Run(1);
  ASSERT_EQ(world.FindComponent<StatsManager>(), StatsManager::instance.Get());
  EXPECT_EQ(LevelManager::instance->totalEnemy, 1);
  Find("Shots/25").SetActive(true);
  RunFor(0.5f);  // the ship (20 health at level 1) takes 25 and its death calls PlayerDied
  EXPECT_EQ(world.FindByPath("Ship"), nullptr);
  EXPECT_FALSE(LevelManager::instance->medals->untouched);
  RunFor(0.3f);
  EXPECT_TRUE(Find("EndScreen").ActiveSelf());
  EXPECT_EQ(LogCount("Level: game end"), 1);
  EXPECT_EQ(*LevelManager::instance->medals, (Medals{true, false, false}));
  SaveData lost = Saved();
  EXPECT_EQ(*lost.achievementList.at("LevelEnd"), (Medals{true, true, true}));  // earned stays
  EXPECT_TRUE(lost.levelCompleted.at("LevelEnd"));
  EXPECT_TRUE(Errors().empty());
}

TEST_F(LevelScenes, AWaveOfFourIsReleasedActivatedAtTheScreenEdgeAndRemoved) {
  Load("LevelWave");
  Run(1);  // the wave starts: its first enemy is released
  const double start = world.Time().time;
  EnemyWaves& waves = *Find("Wave").GetComponent<EnemyWaves>();
  ASSERT_EQ(waves.childs.size(), 4u);
  std::vector<double> released(4, -1), live(4, -1), removed(4, -1);
  double checked = -1;
  while (world.Time().time - start < 4) {
    for (size_t i = 0; i < 4; ++i) {
      Entity& e = *waves.childs[i];
      const double t = world.Time().time - start;
      if (released[i] < 0 && e.ActiveSelf()) released[i] = t;
      if (live[i] < 0 && e.CompareTag("Enemy")) live[i] = t;
      if (released[i] >= 0 && removed[i] < 0 && !e.ActiveSelf()) removed[i] = t;
    }
    if (checked < 0 && LogCount("Wave chain lost") == 1) checked = world.Time().time - start;
    Run(1);
  }
  for (size_t i = 0; i < 4; ++i) {
    const double at = 0.5 * static_cast<double>(i);
    EXPECT_NEAR(released[i], at, 1e-4) << i;
    EXPECT_NEAR(removed[i], at + 2, 1e-4) << i;
    // From z -1 at 2 units per second the box's front edge (z -0.75) meets the entry volume's
    // (z 0.9) after 0.825 s; the bound ActivateEnemy runs on each copy itself.
    EXPECT_NEAR(live[i], at + 0.825, 0.03) << i;
    EXPECT_TRUE(waves.childs[i]->GetComponent<HealthSystem>()->isSpawned);
  }
  EXPECT_NEAR(checked, 2, 1e-4);
  EXPECT_EQ(LevelManager::instance->totalEnemy, 4);
  EXPECT_TRUE(Errors().empty());
}

TEST_F(LevelScenes, OneHumanIsRescuedAndAnotherBrokenOff) {
  // Steps of 1/64 s sum exactly, so the countdown's frame is exact too.
  world.Time().fixedDeltaTime = 1.0f / 64;
  Load("LevelRescue");
  Run(1);
  Entity& ship = Find("Ship");
  Entity& labelA = Find("Hud/LabelA");
  auto& fillA = *Find("Hud/TimerA").GetComponent<sw::FilledImage>();
  Entity& labelB = Find("Hud/LabelB");
  auto& fillB = *Find("Hud/TimerB").GetComponent<sw::FilledImage>();
  EXPECT_EQ(LevelManager::instance->totalRescue, 2);

  // Over B for half its time, then away: nothing counted, the label hidden, the fill emptied.
  ship.SetPosition({10, 0, 0});
  Run(32);
  EXPECT_TRUE(labelB.ActiveSelf());
  EXPECT_NEAR(fillB.fillAmount, 0.5f, 1e-4f);
  ship.SetPosition({0, 0, -10});
  Run(1);
  EXPECT_FALSE(labelB.ActiveSelf());
  EXPECT_EQ(fillB.fillAmount, 0);

  // Over A for its whole second: rescued in the frame after the 64th step.
  ship.SetPosition({0, 0, 0});
  Run(64);
  EXPECT_EQ(LevelManager::instance->humanRescued, 0);
  EXPECT_TRUE(labelA.ActiveSelf());
  Run(1);
  EXPECT_EQ(LevelManager::instance->humanRescued, 1);
  EXPECT_EQ(LevelManager::instance->score, 75);
  EXPECT_EQ(Find("Hud/Score").GetComponent<sw::TextLabel>()->text, "00000075");
  EXPECT_EQ(LogCount("Level: A rescued"), 1);
  EXPECT_EQ(LogCount("Level: B rescued"), 0);
  EXPECT_NEAR(fillA.fillAmount, 1, 1e-4f);
  RunFor(1.3f);
  EXPECT_EQ(world.FindByPath("HumanA"), nullptr);  // gone 1.2 s after its rescue
  EXPECT_NE(world.FindByPath("HumanB"), nullptr);
  EXPECT_TRUE(Errors().empty());
}

TEST_F(LevelScenes, CoinsFromASpawnerAreDrawnIntoTheMagnetAndPickedUp) {
  Load("LevelCoins");
  Run(1);
  Find("Chest").GetComponent<CreateObject>()->Create();
  Entity& group = Find("Pool Group/Coin Group");
  for (size_t i = 0; i < group.ChildCount(); ++i) {
    EXPECT_TRUE(group.Child(i)->ActiveSelf());
    EXPECT_EQ(group.Child(i)->Position(), (Vec3{4, 0, 0}));
  }
  Run(1);
  for (size_t i = 0; i < group.ChildCount(); ++i)
    EXPECT_LT(Distance(group.Child(i)->Position(), Vec3{0, 0, 0}), 4) << "drawn at once";
  RunFor(2);
  for (size_t i = 0; i < group.ChildCount(); ++i) EXPECT_FALSE(group.Child(i)->ActiveSelf());
  EXPECT_EQ(LogCount("Level: coin"), 3);
  EXPECT_EQ(StatsManager::instance->money, 10);
  EXPECT_EQ(Find("Hud/Money").GetComponent<sw::TextLabel>()->text, "$ 10");
  EXPECT_EQ(LevelManager::instance->score, 0);
  EXPECT_TRUE(Errors().empty());
}

// What the runner's --schema would write: every level component by its scene name.
TEST_F(LevelScenes, TheSchemaCoversTheLevelTypes) {
  const std::string schema = sw::WriteSchema(sw::Registry::Instance()).dump();
  for (const char* type :
       {"LevelManager", "HealthSystem", "DamagePlayer", "DeathSystem", "CreateObject", "EnemyWaves",
        "Activator", "HumanRescue", "CoinMovement", "Magnet", "CoinPickup"})
    EXPECT_NE(schema.find(std::string("\"") + type + "\""), std::string::npos) << type;
}

}  // namespace
}  // namespace starward

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "engine/core/World.h"
#include "engine/io/Files.h"
#include "engine/widgets/TextLabel.h"
#include "game/progress/DebugScript.h"
#include "game/progress/StatsManager.h"
#include "game/ui/UpdateMoney.h"

namespace starward {
namespace {

class StatsManagerTest : public ::testing::Test {
 protected:
  StatsManagerTest() {
    dir = std::filesystem::temp_directory_path() /
          ("starward-stats-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
           "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    sw::SetDataDirectory(dir);
    world.GetLog().SetEcho(false);
    world.GetLog().SetCapture(true);
    world.CreateScene("Menu");
  }
  ~StatsManagerTest() override { std::filesystem::remove_all(dir); }

  StatsManager& MakeStore() {
    auto* store = world.CreateEntity("Stats").AddComponent<StatsManager>();
    store->stats = {{"Blaster", 1, std::nullopt},
                    {"Shield", 2, std::vector<float>{1, 2}},
                    {"Shield", 1, std::nullopt}};
    for (int i = 0; i < 3; ++i) {
      auto p = std::make_shared<ShootProfile>();
      p->speed = static_cast<float>(10 * (i + 1));
      store->blasterUpgradeList.push_back(p);
    }
    store->shieldUpgradeList = {std::make_shared<ShieldData>(ShieldData{3}),
                                std::make_shared<ShieldData>(ShieldData{5})};
    return *store;
  }
  std::vector<std::string> Log() { return world.GetLog().Captured(); }

  std::filesystem::path dir;
  sw::World world;
};

TEST_F(StatsManagerTest, LooksUpTheFirstEntryByNameAndChecksTheLevel) {
  StatsManager& s = MakeStore();
  EXPECT_FLOAT_EQ(s.GetStatsValue("Blaster", s.blasterUpgradeList)->speed, 10);
  s.GetStats("Blaster")->level = 3;  // the entry itself, not a copy
  EXPECT_FLOAT_EQ(s.GetStatsValue("Blaster", s.blasterUpgradeList)->speed, 30);
  // Two "Shield" entries: the first one's level (2) counts.
  EXPECT_FLOAT_EQ(s.GetStatsValue("Shield", s.shieldUpgradeList)->shieldDuration, 5);
  EXPECT_EQ(s.GetStats("Shield")->level, 2);
  ASSERT_NE(s.GetUpgradeTime("Shield"), nullptr);
  EXPECT_EQ(**s.GetUpgradeTime("Shield"), (std::vector<float>{1, 2}));
  // Unknown names give the empty value.
  EXPECT_EQ(s.GetStatsValue("Laser", s.laserUpgradeList), nullptr);
  EXPECT_EQ(s.GetStatsValue("Health", s.healthUpgradeList), 0.0f);
  EXPECT_EQ(s.GetStats("Laser"), nullptr);
  EXPECT_EQ(s.GetUpgradeTime("Laser"), nullptr);
  // A level outside the list is an error for the caller.
  s.GetStats("Blaster")->level = 4;
  EXPECT_THROW(s.GetStatsValue("Blaster", s.blasterUpgradeList), std::out_of_range);
  s.GetStats("Blaster")->level = 0;
  EXPECT_THROW(s.GetStatsValue("Blaster", s.blasterUpgradeList), std::out_of_range);
}

TEST_F(StatsManagerTest, MedalsMergeByOrAndANewLevelKeepsTheGivenRecord) {
  StatsManager& s = MakeStore();
  auto first = std::make_shared<Medals>();
  first->kill = true;
  s.AddMedals("Level1", first);
  EXPECT_EQ(s.achievementList.at("Level1"), first);  // the very record
  first->untouched = true;                           // its owner's change shows
  EXPECT_TRUE(s.achievementList.at("Level1")->untouched);

  struct Case {
    Medals given;
    Medals expected;
  } cases[] = {
      {{true, false, false}, {true, true, true}},
      {{false, false, false}, {true, true, true}},
  };
  for (const Case& c : cases) {
    s.AddMedals("Level1", std::make_shared<Medals>(c.given));
    EXPECT_EQ(*s.achievementList.at("Level1"), c.expected);
  }
  EXPECT_NE(s.achievementList.at("Level1"), first);  // merged into a new record
}

TEST_F(StatsManagerTest, MoneyGoesToTheDisplayAndTheScoreIsPadded) {
  StatsManager& s = MakeStore();
  s.money = 200;
  sw::Entity& labels = world.CreateEntity("Labels");
  auto* money = world.CreateEntity("Money", &labels).AddComponent<sw::TextLabel>();
  auto* display = labels.AddComponent<UpdateMoney>();
  display->moneyDisplay = money;
  s.AddMoney(-150);
  EXPECT_EQ(s.money, 50);
  EXPECT_EQ(money->text, "$ 50");
  display->DisplayScore(42);  // no score label: nothing happens
  EXPECT_EQ(UpdateMoney::ScoreText(1234), "00001234");
  EXPECT_EQ(UpdateMoney::ScoreText(123456789), "123456789");
  EXPECT_EQ(UpdateMoney::ScoreText(-42), "-00000042");
}

TEST_F(StatsManagerTest, ASecondStoreDestroysItselfAndTheFirstSurvivesSceneChanges) {
  StatsManager& first = MakeStore();
  first.money = 77;
  sw::Entity& second = world.CreateEntity("Stats2");
  second.AddComponent<StatsManager>();
  sw::Ref<sw::Entity> secondRef(&second);
  world.Tick(1.0f / 60);
  EXPECT_FALSE(secondRef);
  EXPECT_EQ(StatsManager::instance.Get(), &first);
  world.ReplaceScenes(world.NewStagingScene("Level1"));
  ASSERT_TRUE(StatsManager::instance);
  EXPECT_EQ(StatsManager::instance->money, 77);
}

TEST_F(StatsManagerTest, FirstRunFindsNoFileThenSaveAndLoadRoundTrip) {
  StatsManager& s = MakeStore();
  world.Tick(1.0f / 60);  // start loads
  EXPECT_EQ(Log(), (std::vector<std::string>{"Save file not found."}));
  s.lives = 3;
  s.money = 1234;
  s.AddMedals("Level1", std::make_shared<Medals>(Medals{true, false, true}));
  s.levelCompleted["Level1"] = true;
  sw::DateTime finish =
      sw::DateTime(2026, 12, 23, 10, 30, 15, sw::DateTimeKind::Local).AddSeconds(0.5);
  s.statsTimer["Shield"] = finish;
  s.SaveProgress();

  s.lives = 0;
  s.money = 0;
  s.achievementList.clear();
  s.levelCompleted.clear();
  s.statsTimer.clear();
  s.stats.pop_back();
  s.LoadProgress();
  EXPECT_EQ(s.lives, 3);
  EXPECT_EQ(s.money, 1234);
  EXPECT_EQ(*s.achievementList.at("Level1"), (Medals{true, false, true}));
  EXPECT_TRUE(s.levelCompleted.at("Level1"));
  EXPECT_EQ(s.statsTimer.at("Shield").Ticks(), finish.Ticks());
  EXPECT_EQ(s.statsTimer.at("Shield").Kind(), sw::DateTimeKind::Local);
  EXPECT_EQ(s.stats.size(), 3u);  // the file's list replaces the scene's
  EXPECT_EQ(Log(), (std::vector<std::string>{"Save file not found.", "Save Successfull",
                                             "Load Successfull"}));
}

TEST_F(StatsManagerTest, AnUnreadableFileLeavesTheStoreAndIsKeptAside) {
  StatsManager& s = MakeStore();
  s.money = 5;
  { std::ofstream(dir / "save.dat", std::ios::binary) << ""; }
  auto* debug = world.CreateEntity("Debug").AddComponent<DebugScript>();
  EXPECT_ANY_THROW(debug->Load());
  EXPECT_EQ(s.money, 5);
  EXPECT_EQ(Log().back(), "Load Successfull");
  EXPECT_FALSE(sw::FileExists(dir / "save.dat"));
  EXPECT_TRUE(sw::FileExists(dir / "save.dat.corrupt"));
  debug->Save();  // a later save does not touch the kept file
  EXPECT_TRUE(sw::FileExists(dir / "save.dat.corrupt"));
  EXPECT_TRUE(sw::FileExists(dir / "save.dat"));
}

TEST_F(StatsManagerTest, AnInterruptedSaveLeavesTheOldFileWhole) {
  StatsManager& s = MakeStore();
  s.money = 10;
  s.SaveProgress();
  auto before = sw::ReadFileOrThrow(dir / "save.dat");
  s.money = 20;
  sw::SetBeforeReplaceHook([](const std::filesystem::path&, const std::filesystem::path&) {
    throw std::runtime_error("power cut");
  });
  EXPECT_THROW(s.SaveProgress(), std::runtime_error);
  sw::SetBeforeReplaceHook(nullptr);
  EXPECT_EQ(sw::ReadFileOrThrow(dir / "save.dat"), before);
  auto lines = Log();
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "Save Successfull"), 1);  // the first only
  s.LoadProgress();
  EXPECT_EQ(s.money, 10);
}

}  // namespace
}  // namespace starward

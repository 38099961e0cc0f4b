// The player's profile: rewards paid once, the best score and the daily bonus kept across a
// restart (a new store and profile reading the same data directory), a bad file set aside.

#include "game/progress/Profile.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Entity.h"
#include "engine/core/Services.h"
#include "engine/core/World.h"
#include "engine/io/Clock.h"
#include "engine/io/Files.h"
#include "game/progress/StatsManager.h"
#include "tests/support/HeadlessRun.h"
#include "tests/support/WorldFixture.h"

namespace starward {
namespace {

class ProfileTest : public ::testing::Test {
 protected:
  ProfileTest() : dir("starward-profile") {
    sw::SetDataDirectory(dir.Path());
    sw::test::QuietLog(world);
    world.CreateScene("Menu");
    world.GetServices().Set<sw::Clock>(clock);
    Restart();
  }
  ~ProfileTest() override { sw::SetDataDirectory({}); }

  /// A new start of the game: a fresh store and profile that read what is on file.
  void Restart() {
    if (entity) world.Destroy(*entity);
    world.Tick(1.0f / 60);
    entity = &world.CreateEntity("Stats");
    stats = entity->AddComponent<StatsManager>();
    profile = entity->AddComponent<Profile>();
    world.Tick(1.0f / 60);  // starts: both load
  }
  int32_t Money() const { return stats->money; }
  std::vector<std::string> Log() { return world.GetLog().Captured(); }

  starward::test::TempDir dir;
  sw::World world;
  std::shared_ptr<sw::ManualClock> clock =
      std::make_shared<sw::ManualClock>(sw::DateTime(2026, 12, 25, 23, 0, 0));
  sw::Entity* entity = nullptr;
  StatsManager* stats = nullptr;
  Profile* profile = nullptr;
};

Medals Won(bool kill, bool rescue, bool untouched) {
  Medals m;
  m.kill = kill;
  m.rescue = rescue;
  m.untouched = untouched;
  return m;
}

TEST_F(ProfileTest, AMedalPaysTheFirstTimeItIsEarnedAndAFirstClearOnce) {
  // Level 3, won with two medals: 2 x 10 for the medals, 20 + 10 x 3 for the first clear.
  RunRewards r = profile->LevelEnded("Level3", true, 900, Won(true, false, true), {}, false);
  EXPECT_EQ(r.medalCoins, 20);
  EXPECT_EQ(r.firstClearCoins, 50);
  EXPECT_EQ(r.newMedals, Won(true, false, true));
  EXPECT_EQ(Money(), 70);

  // After a restart the same medals are no news, and a clear is no first clear; a medal new to
  // the level pays, lost run or not.
  Restart();
  EXPECT_EQ(Money(), 0);  // this test saves no store: only the profile carries over
  const Medals stored = Won(true, false, true);
  r = profile->LevelEnded("Level3", false, 100, Won(true, true, true), stored, true);
  EXPECT_EQ(r.medalCoins, 10);
  EXPECT_EQ(r.firstClearCoins, 0);
  EXPECT_EQ(r.newMedals, Won(false, true, false));
  r = profile->LevelEnded("Level3", true, 100, Won(true, true, true), Won(true, true, true), true);
  EXPECT_EQ(r.medalCoins + r.firstClearCoins, 0);

  // A save that lost its medals shows them as new again, but the profile paid them already; a
  // level completed in an older save pays no first clear.
  r = profile->LevelEnded("Level3", true, 100, Won(true, true, true), {}, true);
  EXPECT_EQ(r.newMedals, Won(true, true, true));
  EXPECT_EQ(r.medalCoins, 0);
  r = profile->LevelEnded("Level5", true, 100, {}, {}, true);
  EXPECT_EQ(r.firstClearCoins, 0);
  EXPECT_EQ(Money(), 10);
  // The payouts are scene data.
  profile->firstClearBonus = 5;
  profile->firstClearPerLevel = 1;
  EXPECT_EQ(profile->LevelEnded("Level7", true, 1, {}, {}, false).firstClearCoins, 12);
}

TEST_F(ProfileTest, TheBestScoreIsKeptAcrossARestart) {
  RunRewards r = profile->LevelEnded("Level1", false, 400, {}, {}, false);
  EXPECT_EQ(r.bestBefore, 0);
  EXPECT_TRUE(r.newBest);
  Restart();
  EXPECT_EQ(profile->BestScore("Level1"), 400);
  r = profile->LevelEnded("Level1", true, 350, {}, {}, false);
  EXPECT_EQ(r.bestBefore, 400);
  EXPECT_FALSE(r.newBest);
  r = profile->LevelEnded("Level1", true, 401, {}, {}, false);
  EXPECT_TRUE(r.newBest);
  Restart();
  EXPECT_EQ(profile->BestScore("Level1"), 401);
  EXPECT_EQ(profile->BestScore("Level2"), 0);
}

// A run without medals (endless waves) keeps only its best score: no coins, no first clear.
TEST_F(ProfileTest, ARunWithoutMedalsKeepsItsBestScoreAndPaysNothing) {
  RunRewards r = profile->ScoreEnded("Endless", 2500);
  EXPECT_TRUE(r.newBest);
  EXPECT_EQ(r.medalCoins + r.firstClearCoins, 0);
  r = profile->ScoreEnded("Endless", 2000);
  EXPECT_EQ(r.bestBefore, 2500);
  EXPECT_FALSE(r.newBest);
  Restart();
  EXPECT_EQ(profile->BestScore("Endless"), 2500);
  EXPECT_TRUE(profile->firstClearPaid.empty());
  EXPECT_TRUE(profile->medalsPaid.empty());
  EXPECT_EQ(Money(), 0);
}

TEST_F(ProfileTest, TheDailyBonusPaysOncePerLocalDayAcrossARestart) {
  EXPECT_EQ(profile->ClaimDailyBonus(), 25);
  EXPECT_EQ(Money(), 25);
  EXPECT_EQ(profile->ClaimDailyBonus(), 0);
  Restart();
  EXPECT_EQ(Money(), 25);  // the bonus was saved with the store
  EXPECT_EQ(profile->ClaimDailyBonus(), 0);
  clock->Advance(3240.0);  // 23:54, still the 25th
  EXPECT_EQ(profile->ClaimDailyBonus(), 0);
  clock->Advance(720.0);  // past midnight: the 26th
  EXPECT_EQ(profile->ClaimDailyBonus(), 25);
  EXPECT_EQ(profile->ClaimDailyBonus(), 0);
  // A clock put back to an earlier day pays nothing until a day after the last bonus.
  clock->Set(sw::DateTime(2026, 12, 20, 12, 0, 0));
  Restart();
  EXPECT_EQ(profile->ClaimDailyBonus(), 0);
  clock->Set(sw::DateTime(2026, 12, 27, 0, 0, 1));
  EXPECT_EQ(profile->ClaimDailyBonus(), 25);
  EXPECT_EQ(Money(), 75);
}

TEST_F(ProfileTest, ABadFileGivesTheDefaultsOneLineAndIsKeptAside) {
  profile->LevelEnded("Level2", true, 500, Won(true, true, true), {}, false);
  ASSERT_TRUE(sw::FileExists(dir.Path() / "profile.json"));
  const char* bad[] = {
      "{\"version\": 1, \"bestScore\": {\"Level2\": 50",          // cut short
      "{\"version\": 2, \"bestScore\": {}, \"medalsPaid\": {}}",  // a later format
      "{\"version\": 1, \"bestScore\": {\"Level2\": -5}, \"medalsPaid\": {}, "
      "\"firstClearPaid\": [], \"lastDailyBonus\": \"\"}",  // a score no run makes
      "{\"version\": 1, \"bestScore\": {}, \"medalsPaid\": {\"Level2\": [\"gold\"]}, "
      "\"firstClearPaid\": [], \"lastDailyBonus\": \"\"}",  // an unknown medal
      "{\"version\": 1, \"bestScore\": {}, \"medalsPaid\": {}, \"firstClearPaid\": [], "
      "\"lastDailyBonus\": \"yesterday\"}"};  // no day
  for (const char* text : bad) {
    std::ofstream(dir.Path() / "profile.json") << text;
    world.GetLog().ClearCaptured();
    Restart();
    EXPECT_EQ(profile->BestScore("Level2"), 0) << text;
    EXPECT_TRUE(profile->medalsPaid.empty()) << text;
    EXPECT_TRUE(profile->lastDailyBonus.empty()) << text;
    int lines = 0;
    for (const std::string& line : Log())
      if (line.rfind("profile.json could not be read (", 0) == 0) ++lines;
    EXPECT_EQ(lines, 1) << text;
    EXPECT_FALSE(sw::FileExists(dir.Path() / "profile.json")) << text;
  }
  // Every bad file is still there to look at, none overwritten by the next.
  EXPECT_TRUE(sw::FileExists(dir.Path() / "profile.json.corrupt"));
  EXPECT_TRUE(sw::FileExists(dir.Path() / "profile.json.corrupt.4"));
  // Play goes on from the defaults, and the next change writes a good file again.
  EXPECT_EQ(profile->LevelEnded("Level2", true, 10, Won(true, false, false), {}, true).medalCoins,
            10);
  Restart();
  EXPECT_EQ(profile->BestScore("Level2"), 10);
}

TEST(ProfileLevelNumber, IsTheNumberTheSceneNameEndsWith) {
  EXPECT_EQ(Profile::LevelNumber("Level1"), 1);
  EXPECT_EQ(Profile::LevelNumber("Level12"), 12);
  EXPECT_EQ(Profile::LevelNumber("Gauntlet"), 0);
  EXPECT_EQ(Profile::LevelNumber(""), 0);
}

}  // namespace
}  // namespace starward

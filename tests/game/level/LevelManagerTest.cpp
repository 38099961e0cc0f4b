/*
 * Drives a level from its first kill to its stored result. Kills and rescues build the score,
 * while the counts and hits decide three medals; a win or a loss then starts a wait of 0.25 s of
 * game time. When it runs out, one frame judges the medals, merges them into the stats store,
 * saves and announces the end. The tests compare three records that must stay separate: the
 * level's own medals, the merged ones in the store and those read back from disk.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "engine/core/World.h"
#include "engine/widgets/TextLabel.h"
#include "game/level/LevelManager.h"
#include "game/progress/SaveData.h"
#include "game/progress/SaveDataCodec.h"
#include "game/progress/SaveSystem.h"
#include "game/progress/StatsManager.h"
#include "game/ui/UpdateMoney.h"
#include "tests/game/level/LevelTestFixture.h"

namespace starward::test {
namespace {

class LevelManagerTest : public LevelTest {
 protected:
  LevelManagerTest() {
    level->onGameEnd.AddListener([this] {
      ++gameEnds;
      // What the end screen would read when it is shown.
      medalsAtEnd = *level->medals;
    });
  }
  // Reads the file afresh, so it shows what was written and not what the store holds in memory.
  // EXPECT_TRUE does not stop the test, hence the default SaveData in place of dereferencing an
  // empty optional.
  SaveData Saved() {
    std::optional<SaveData> data = SaveSystem::Load<SaveData>();
    EXPECT_TRUE(data.has_value());
    return data ? *data : SaveData{};
  }

  int gameEnds = 0;
  // A copy, because the level's own record can still change after the announcement, for example
  // through a late hit.
  Medals medalsAtEnd;
};

TEST_F(LevelManagerTest, CreationTakesTheSceneNameAndStartsUntouched) {
  EXPECT_EQ(level->LevelName(), "Level1");
  // Medals list rescue, kill, untouched. The first two must be earned, while untouched starts true
  // and is lost by a hit.
  EXPECT_EQ(*level->medals, (Medals{false, false, true}));
  EXPECT_EQ(LevelManager::instance.Get(), level);
}

TEST_F(LevelManagerTest, KillsAndRescuesAddUpTheScoreAndRefreshTheLabelEachTime) {
  level->AddEnemyKill(30);
  EXPECT_EQ(scoreLabel->text, "00000030");
  level->AddEnemyKill(40);
  EXPECT_EQ(scoreLabel->text, "00000070");
  level->AddEnemyKill(25);
  EXPECT_EQ(scoreLabel->text, "00000095");
  level->AddRescue();
  // 30 + 40 + 25 = 95 for the kills, and a rescue adds 75: 170, padded to eight digits.
  EXPECT_EQ(scoreLabel->text, "00000170");
  EXPECT_EQ(level->score, 170);
  EXPECT_EQ(level->enemyKilled, 3);
  EXPECT_EQ(level->humanRescued, 1);
}

TEST_F(LevelManagerTest, ACountWithoutAScoreLabelStillCounts) {
  // Removes the UpdateMoney that points at the label; the label entity itself stays.
  world.DestroyImmediate(money->GetEntity());
  level->AddEnemyKill(30);
  level->AddRescue();
  EXPECT_EQ(level->score, 105);
  EXPECT_EQ(level->enemyKilled, 1);
}

// One row of the endings table: how the level ends, its counts, whether the ship was hit, and the
// medals that must result.
struct Ending {
  const char* name;
  bool won;
  int totalEnemy, enemyKilled, totalRescue, humanRescued;
  bool hit;
  Medals expected;
};

class LevelEndings : public LevelManagerTest, public ::testing::WithParamInterface<Ending> {};

TEST_P(LevelEndings, JudgeMergeSaveAndAnnounceAfterAQuarterSecond) {
  const Ending& c = GetParam();
  // The counts are set directly, so neither score nor label takes part; only their equality at
  // judging time matters.
  level->totalEnemy = c.totalEnemy;
  level->enemyKilled = c.enemyKilled;
  level->totalRescue = c.totalRescue;
  level->humanRescued = c.humanRescued;
  if (c.hit) level->PlayerHit();
  c.won ? level->GameEnd() : level->PlayerDied();

  // Twelve ticks give 0.24 s, just short of the wait. The thirteenth, run below, reaches 0.26 s
  // and passes 0.25 s.
  RunFor(0.24f);
  EXPECT_EQ(gameEnds, 0);
  EXPECT_TRUE(stats->achievementList.empty());
  EXPECT_FALSE(std::filesystem::exists(SaveSystem::SavePath()));
  RunFor(0.02f);
  ASSERT_EQ(gameEnds, 1);
  EXPECT_EQ(medalsAtEnd, c.expected);
  ASSERT_TRUE(stats->achievementList.contains("Level1"));

  SaveData saved = Saved();
  ASSERT_TRUE(saved.achievementList.contains("Level1"));
  EXPECT_EQ(*saved.achievementList.at("Level1"), c.expected);
  // Medals are stored after a loss too, but a completion entry appears only after a win, both on
  // disk and in memory.
  EXPECT_EQ(saved.levelCompleted.contains("Level1"), c.won);
  EXPECT_EQ(stats->levelCompleted.contains("Level1"), c.won);
  if (c.won) {
    EXPECT_TRUE(stats->levelCompleted.at("Level1"));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LevelEndings,
    ::testing::Values(
        // Nothing to kill or rescue: both medals on success.
        Ending{"EmptyLevelWon", true, 0, 0, 0, 0, false, {true, true, true}},
        Ending{"AllDoneWon", true, 3, 3, 2, 2, false, {true, true, true}},
        Ending{"OneEnemyLeftWon", true, 3, 2, 2, 2, true, {true, false, false}},
        // Counts are compared for equality: an overshoot earns nothing.
        Ending{"OvershootWon", true, 2, 3, 1, 2, false, {false, false, true}},
        // The kill medal is never judged on a loss.
        Ending{"AllDoneLost", false, 3, 3, 2, 2, true, {true, false, false}},
        Ending{"EmptyLevelLost", false, 0, 0, 0, 0, true, {true, false, false}},
        Ending{"HumanLeftLost", false, 0, 0, 1, 0, true, {false, false, false}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LevelManagerTest, SlowedTimeStretchesTheWaitInRealTime) {
  world.Time().timeScale = 0.25f;
  level->GameEnd();
  // A tick adds 0.02 * 0.25 = 0.005 s of game time, so the fiftieth reaches 0.25 s.
  for (int i = 0; i < 49; ++i) world.Tick(kStep);  // 0.245 s of game time
  EXPECT_EQ(gameEnds, 0);
  world.Tick(kStep);
  EXPECT_EQ(gameEnds, 1);
}

TEST_F(LevelManagerTest, AManagerDeactivatedDuringTheWaitMergesSavesAndAnnouncesNothing) {
  level->GameEnd();
  Tick(5);
  // At 0.1 s the wait is still pending. Deactivating the entity drops it for good, so a full
  // second later nothing has happened.
  level->GetEntity().SetActive(false);
  RunFor(1);
  EXPECT_EQ(gameEnds, 0);
  EXPECT_TRUE(stats->achievementList.empty());
  EXPECT_TRUE(stats->levelCompleted.empty());
  EXPECT_FALSE(std::filesystem::exists(SaveSystem::SavePath()));
}

TEST_F(LevelManagerTest, ASecondFinishKeepsTheCompletionEntryAndMergesIntoStoredMedals) {
  // Stored: rescue and untouched. This run earns only the kill medal, with 1 of 1 killed, 0 of 1
  // rescued and a hit. A medal counts once either side has it, so the merge holds all three.
  auto earlier = std::make_shared<Medals>();
  earlier->rescue = true;
  earlier->untouched = true;
  stats->achievementList["Level1"] = earlier;
  stats->levelCompleted["Level1"] = false;  // stands for "an entry is there": it is not rewritten
  level->totalEnemy = 1;
  level->enemyKilled = 1;
  level->totalRescue = 1;
  level->PlayerHit();
  level->GameEnd();
  RunFor(0.26f);

  EXPECT_FALSE(stats->levelCompleted.at("Level1"));
  EXPECT_EQ(*stats->achievementList.at("Level1"), (Medals{true, true, true}));
  EXPECT_EQ(*level->medals, (Medals{false, true, false}));  // this run's own record is not changed
  EXPECT_EQ(*Saved().achievementList.at("Level1"), (Medals{true, true, true}));
}

TEST_F(LevelManagerTest, WinThenLossRunBothJudgingsAndTheSecondSaveHoldsBoth) {
  level->totalEnemy = 1;
  level->enemyKilled = 1;
  level->totalRescue = 1;
  level->GameEnd();
  RunFor(0.1f);
  // The loss starts its own wait at 0.1 s without cancelling the win's: the win is judged in the
  // tick at 0.26 s, the loss in the one at 0.36 s.
  level->PlayerDied();
  RunFor(0.16f);
  EXPECT_EQ(gameEnds, 1);
  EXPECT_EQ(*Saved().achievementList.at("Level1"), (Medals{false, true, true}));
  level->PlayerHit();
  level->humanRescued = 1;  // a rescue lands between the two judgings
  RunFor(0.1f);
  EXPECT_EQ(gameEnds, 2);
  // The kill medal is left over from the win, since a loss does not judge it; rescue is now 1 of
  // 1, and the hit cleared untouched.
  EXPECT_EQ(medalsAtEnd, (Medals{true, true, false}));
  // The first judging's untouched medal stays won.
  EXPECT_EQ(*Saved().achievementList.at("Level1"), (Medals{true, true, true}));
  EXPECT_TRUE(Saved().levelCompleted.at("Level1"));
}

TEST_F(LevelManagerTest, AHitAfterTheJudgingDoesNotReachTheStoredMedals) {
  level->GameEnd();
  RunFor(0.26f);
  level->PlayerHit();  // the ship struck behind the end screen
  EXPECT_FALSE(level->medals->untouched);
  // Fails if the store shares the level's Medals object instead of keeping its own, as the hit
  // would then show up here and in the next save.
  EXPECT_TRUE(stats->achievementList.at("Level1")->untouched);
  stats->SaveProgress();  // the next save, from a purchase in the menu
  EXPECT_TRUE(Saved().achievementList.at("Level1")->untouched);
}

}  // namespace
}  // namespace starward::test

/*
 * Runs waves of enemies against the simulated clock and checks when each enemy is switched on,
 * when it is switched off again and what the wave logs at its check. A helper builds a wave with
 * one model child; the first tick starts it, which fills childs with the model and its copies, and
 * the tests then step time and read active flags, counters and log lines. The later tests move an
 * enemy through two trigger volumes and record which of the activator's event lists fire.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "game/level/Activator.h"
#include "game/level/DeathSystem.h"
#include "game/level/EnemyWaves.h"
#include "game/level/HealthSystem.h"
#include "game/level/LevelManager.h"
#include "tests/game/level/LevelTestFixture.h"

namespace starward::test {
namespace {

using sw::Entity;
using sw::Vec3;

class EnemyWavesTest : public LevelTest {
 protected:
  /// A wave whose model child is an unspawned enemy at (3, 0, 4), turned 90° about y.
  EnemyWaves& Wave(int numWaves, float interval = 0.5f, float removeAfter = 2) {
    EnemyWaves* waves = nullptr;
    // Count and times are set while the wave is built and the model is added straight after, both
    // ahead of the first Tick. The start reads them once, and a wave that starts with no child
    // logs an error instead of releasing anything.
    Entity& e = Build("Wave", [&](Entity& w) {
      waves = w.AddComponent<EnemyWaves>();
      waves->numWaves = numWaves;
      waves->intervalBetweenEnemy = interval;
      waves->removeAfter = removeAfter;
    });
    Build(
        "Raider",
        [&](Entity& m) {
          m.SetLocalPosition({3, 0, 4});
          m.SetLocalEulerAngles({0, 90, 0});
          m.AddComponent<sw::BoxCollider>()->isTrigger = true;
          m.AddComponent<HealthSystem>()->hitEffect = spark;
          m.AddComponent<DeathSystem>()->backToPool = false;
        },
        &e);
    return *waves;
  }
  // Matches whole log lines, so a line with extra text around the phrase does not count.
  int LogCount(const std::string& line) {
    return static_cast<int>(std::count(Log().begin(), Log().end(), line));
  }
};

TEST_F(EnemyWavesTest, AWaveOfFourIsReleasedEveryHalfSecondAndRemovedTwoSecondsAfterEach) {
  EnemyWaves& waves = Wave(4);
  Tick();  // the wave starts: the model is released at once
  // Taken after the starting tick, so time 0 is the release of the model and the expected times
  // need no allowance for that tick.
  const double start = world.Time().time;
  ASSERT_EQ(waves.childs.size(), 4u);
  Entity& wave = waves.GetEntity();
  EXPECT_EQ(wave.ChildCount(), 4u);
  for (size_t i = 0; i < 4; ++i) {
    Entity& e = *waves.childs[i];
    EXPECT_EQ(e.Parent(), &wave);
    EXPECT_NEAR(Distance(e.Position(), Vec3{3, 0, 4}), 0, 1e-5f);
    EXPECT_NEAR(e.EulerAngles().y, 90, 1e-3f);
    EXPECT_EQ(e.Tag(), "Untagged");  // releasing does not make a live enemy
  }

  std::vector<double> released(4, -1), removed(4, -1);
  // Here and in the two lists, -1 means not seen yet; look() then keeps the first time it sees
  // each event.
  double checked = -1;
  auto look = [&] {
    for (size_t i = 0; i < 4; ++i) {
      Entity& e = *waves.childs[i];
      if (released[i] < 0 && e.ActiveSelf()) {
        released[i] = world.Time().time - start;
        EXPECT_TRUE(e.GetComponent<HealthSystem>()->isSpawned);
      }
      // An enemy still waiting for its turn is inactive too, so a removal counts only after a
      // release has been seen.
      if (released[i] >= 0 && removed[i] < 0 && !e.ActiveSelf())
        removed[i] = world.Time().time - start;
    }
    if (checked < 0 && LogCount("Wave chain lost") == 1) checked = world.Time().time - start;
  };
  // Catches the model, already active at time 0; without this call its release would be recorded
  // one tick late.
  look();
  // Four seconds cover the last removal: the fourth enemy comes at 1.5 s and goes at 3.5 s.
  while (world.Time().time - start < 4) {
    Tick();
    look();
  }
  const double want[] = {0, 0.5, 1, 1.5};
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_NEAR(released[i], want[i], 1e-4) << i;
    EXPECT_NEAR(removed[i], want[i] + 2, 1e-4) << i;
  }
  // The check comes at 2 s, while the enemy released at 1.5 s is still out, so it reports a lost
  // chain without waiting for the last removal.
  EXPECT_NEAR(checked, 2, 1e-4);
  EXPECT_EQ(LogCount("Wave killed"), 0);
  EXPECT_EQ(level->totalEnemy, 4);   // each counted at its first activation
  EXPECT_EQ(wave.ChildCount(), 4u);  // removed enemies stay children
}

TEST_F(EnemyWavesTest, AWaveWhoseEnemiesAreAllDestroyedByTheCheckIsKilled) {
  EnemyWaves& waves = Wave(2);
  Tick();
  // Goes past the second release at 0.5 s, so both enemies are active before the first bullet.
  RunFor(0.6f);
  // Both sit where the model sat; the copy is a trigger like the model, so each bullet finds
  // one live enemy, whose death turns it off for the next.
  Bullet("10", {3, 0, 4});
  Tick();
  Bullet("10", {3, 0, 4});
  Tick();
  EXPECT_EQ(level->enemyKilled, 2);
  // With the 0.6 s above this passes the check at 2 s, by which time both enemies have left the
  // wave's children.
  RunFor(1.5f);
  EXPECT_EQ(waves.GetEntity().ChildCount(), 0u);
  EXPECT_EQ(LogCount("Wave killed"), 1);
  EXPECT_EQ(LogCount("Wave chain lost"), 0);
  EXPECT_TRUE(Errors().empty());
}

TEST_F(EnemyWavesTest, AnEnemyDestroyedBeforeItsTurnIsSkippedAndTheRestKeepTheirTimes) {
  EnemyWaves& waves = Wave(3);
  Tick();
  // Destroyed ahead of its release at 0.5 s. Its slot in childs stays and reads as empty, so index
  // 2 is still the third enemy, due at 1 s.
  world.Destroy(*waves.childs[1]);
  RunFor(1.02f);
  EXPECT_FALSE(waves.childs[1]);
  EXPECT_TRUE(waves.childs[2]->ActiveSelf());
  EXPECT_TRUE(Errors().empty());
}

// A wave count with the results expected of it: children is the wave's child count after the
// start, released how many enemies are switched on. With a count of zero or less the model stays
// as the one child but never wakes.
struct SmallWave {
  const char* name;
  int numWaves;
  size_t children;
  int released;
};

class SmallWaves : public EnemyWavesTest, public ::testing::WithParamInterface<SmallWave> {};

TEST_P(SmallWaves, TheModelAloneOrNothingIsReleasedAndTheCheckStillLogs) {
  const SmallWave& c = GetParam();
  EnemyWaves& waves = Wave(c.numWaves);
  Tick();
  Entity& model = *waves.GetEntity().Child(0);
  EXPECT_EQ(waves.GetEntity().ChildCount(), c.children);
  EXPECT_EQ(waves.childs.size(), 1u);
  EXPECT_EQ(model.ActiveSelf(), c.released == 1);
  // 1.98 s and then 0.04 s more straddle the 2 s removal, so a model removed too early or too late
  // fails.
  RunFor(1.98f);
  EXPECT_EQ(model.ActiveSelf(), c.released == 1);
  RunFor(0.04f);
  EXPECT_FALSE(model.ActiveSelf());
  EXPECT_EQ(LogCount("Wave chain lost"), 1);
  EXPECT_EQ(level->totalEnemy, c.released);
}

// The last argument names each case after its name field, which must be unique and alphanumeric
// for the test framework.
INSTANTIATE_TEST_SUITE_P(Cases, SmallWaves,
                         ::testing::Values(SmallWave{"One", 1, 1, 1}, SmallWave{"Zero", 0, 1, 0},
                                           SmallWave{"Negative", -2, 1, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(EnemyWavesTest, TheTimesAreReadAtStartAndScaledTimeStretchesThem) {
  EnemyWaves& waves = Wave(2);
  world.Time().timeScale = 0.5f;
  Tick();
  waves.intervalBetweenEnemy = 0.1f;  // too late: the waits are built
  const double start = world.Time().unscaledTime;
  while (!waves.childs[1]->ActiveSelf()) Tick();
  // At half speed the 0.5 s interval lasts 1 s of unscaled time; had the late 0.1 been used, it
  // would be 0.2 s.
  EXPECT_NEAR(world.Time().unscaledTime - start, 1.0, 1e-4);
}

// A level's waves are built whole before creation runs, so each prepares its copies then; the
// count and the model may still change before the wave starts.
TEST_F(EnemyWavesTest, CopiesPreparedAtCreationTakeTheModelAndTheCountAsTheyAreAtStart) {
  struct Case {
    int prepared, atStart;
  };
  // The three cases need copies added, copies dropped and neither.
  for (const Case c : {Case{3, 5}, Case{4, 2}, Case{3, 3}}) {
    SCOPED_TRACE(std::to_string(c.prepared) + " prepared, " + std::to_string(c.atStart));
    Entity& wave = world.BuildEntity("Wave", nullptr, &world.ActiveScene());
    // Kept inactive through Realize so that the start waits for SetActive(true), leaving room to
    // change the count and the model in between.
    wave.SetActive(false);
    auto* waves = wave.AddComponent<EnemyWaves>();
    waves->numWaves = c.prepared;
    Entity& model = world.BuildEntity("Raider", &wave, nullptr);
    model.SetLocalPosition({3, 0, 4});
    model.AddComponent<sw::BoxCollider>()->isTrigger = true;
    model.AddComponent<HealthSystem>()->maxHealth = 2;
    Entity* roots[] = {&wave};
    world.Realize(roots);

    waves->numWaves = c.atStart;
    model.GetComponent<HealthSystem>()->maxHealth = 6;
    model.SetName("Striker");
    wave.SetActive(true);
    Tick();
    ASSERT_EQ(waves->childs.size(), static_cast<size_t>(c.atStart));
    // With 4 prepared and 2 wanted, the two spare copies must be gone from the wave, not just left
    // out of childs.
    EXPECT_EQ(wave.ChildCount(), static_cast<size_t>(c.atStart));
    for (size_t i = 0; i < waves->childs.size(); ++i) {
      Entity& e = *waves->childs[i];
      EXPECT_EQ(e.Parent(), &wave);
      EXPECT_EQ(wave.Child(i), &e);
      EXPECT_EQ(e.Name(), "Striker");
      EXPECT_NEAR(Distance(e.Position(), Vec3{3, 0, 4}), 0, 1e-5f);
      EXPECT_EQ(e.GetComponent<HealthSystem>()->maxHealth, 6);
      EXPECT_EQ(e.ActiveSelf(), i == 0);  // the first is released at once
    }
    // Clears this round's wave at once, so it does not run on into the next case.
    world.DestroyImmediate(wave);
  }
  EXPECT_TRUE(Errors().empty());
}

// The missing model gives one error naming the method and the wave, and the tick still completes.
TEST_F(EnemyWavesTest, AWaveWithoutAModelIsAnError) {
  Build("Empty", [](Entity& w) { w.AddComponent<EnemyWaves>()->numWaves = 3; });
  Tick();
  ASSERT_EQ(Errors().size(), 1u);
  EXPECT_NE(Errors()[0].find("EnemyWaves.OnStart on 'Empty'"), std::string::npos);
}

class ActivatorTest : public LevelTest {
 protected:
  // Entry lies at z = 10 and Exit at z = -10, with the enemy starting at 20, outside both. The
  // closing tick settles that position, so the first move into a volume is a real crossing.
  ActivatorTest() {
    Build("Entry", [](Entity& e) {
      e.SetTag("Activator");
      e.SetPosition({0, 0, 10});
      e.AddComponent<sw::BoxCollider>()->isTrigger = true;
    });
    Build("Exit", [](Entity& e) {
      e.SetTag("Deactivator");
      e.SetPosition({0, 0, -10});
      e.AddComponent<sw::BoxCollider>()->isTrigger = true;
    });
    enemy = &Enemy("Raider", {0, 0, 20}, 10, true, false);
    activator = enemy->AddComponent<Activator>();
    activator->onEnterScreen.AddListener([this] { seen.push_back("enter"); });
    activator->onExitScreen.AddListener([this] { seen.push_back("exit"); });
    Tick();
  }
  // One tick follows each jump so that the physics sees every position; two moves without a tick
  // between them would lose a crossing.
  void MoveTo(float z) {
    enemy->SetPosition({0, 0, z});
    Tick();
  }

  Entity* enemy = nullptr;
  Activator* activator = nullptr;
  std::vector<std::string> seen;
};

TEST_F(ActivatorTest, EnteringTheEntryVolumeAndLeavingTheExitVolumeFireTheirLists) {
  MoveTo(10);   // enters Entry
  MoveTo(20);   // leaves Entry: nothing
  MoveTo(10);   // enters Entry again
  MoveTo(0);    // leaves Entry: nothing
  MoveTo(-10);  // enters Exit: nothing
  MoveTo(-20);  // leaves Exit
  // Entering again fires again, so the list is not limited to one use.
  EXPECT_EQ(seen, (std::vector<std::string>{"enter", "enter", "exit"}));
}

TEST_F(ActivatorTest, ActivateEnemyMakesALiveEnemyWhoseDeathCounts) {
  // Added after the recording listener of the constructor; both are called on the same entry.
  activator->onEnterScreen.AddListener([this] { activator->ActivateEnemy(); });
  MoveTo(10);
  EXPECT_EQ(enemy->Tag(), "Enemy");
  EXPECT_EQ(world.FindWithTag("Enemy"), enemy);
  EXPECT_TRUE(enemy->GetComponent<HealthSystem>()->isSpawned);
  // Damage of 10 uses up the enemy's whole health in one hit, and from then on the tag lookup no
  // longer finds it.
  enemy->GetComponent<HealthSystem>()->TakeDamage(10, *enemy->GetComponent<sw::Collider>());
  EXPECT_EQ(level->enemyKilled, 1);
  EXPECT_EQ(world.FindWithTag("Enemy"), nullptr);
}

}  // namespace
}  // namespace starward::test

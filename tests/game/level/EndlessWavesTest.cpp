#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/core/World.h"
#include "engine/math/Random.h"
#include "game/level/EndlessWaves.h"
#include "game/level/EnemyWaves.h"
#include "game/level/HealthSystem.h"
#include "game/level/LevelManager.h"
#include "game/motion/NodeMove.h"
#include "tests/game/level/LevelTestFixture.h"

namespace starward::test {
namespace {

using sw::Entity;

class EndlessWavesTest : public LevelTest {
 protected:
  /// A sleeping roster wave `name` of `count` enemies (health 4, path speed 5) under the
  /// inactive "Roster".
  Entity& Kind(const std::string& name, int count) {
    if (!roster) roster = &Build("Roster", [](Entity& r) { r.SetActive(false); });
    Entity& wave = Build(
        name,
        [&](Entity& w) {
          w.SetActive(false);
          auto* waves = w.AddComponent<EnemyWaves>();
          waves->numWaves = count;
          waves->intervalBetweenEnemy = 0.5f;
          waves->removeAfter = 3;
        },
        roster);
    Build(
        name + "Enemy",
        [](Entity& m) {
          m.AddComponent<HealthSystem>()->maxHealth = 4;
          m.AddComponent<NodeMove>()->speed = 5;
        },
        &wave);
    return wave;
  }
  EndlessWaves& Director(std::vector<EndlessKind> kinds) {
    EndlessWaves* director = nullptr;
    container = &Build("Waves", [](Entity&) {});
    Build("Director", [&](Entity& d) {
      director = d.AddComponent<EndlessWaves>();
      director->roster = std::move(kinds);
      director->container = container;
      director->firstDelay = 1;
      director->gap = 2;
      director->minGap = 1;
      director->gapFactor = 0.5f;
      director->speedStep = 0.5f;
      director->maxSpeed = 2;
      director->healthStep = 0.25f;
      director->densityStep = 1;
    });
    return *director;
  }
  /// The copies the director has made so far and that still exist, in the order made.
  std::vector<Entity*> Copies() const {
    std::vector<Entity*> out;
    for (size_t i = 0; i < container->ChildCount(); ++i) out.push_back(container->Child(i));
    return out;
  }

  Entity* roster = nullptr;
  Entity* container = nullptr;
};

TEST_F(EndlessWavesTest, EachWaveIsFasterTougherAndFullerThanTheLast) {
  Entity& chain = Kind("Chain", 3);
  EndlessWaves& director = Director({{&chain, 1}});
  struct Expect {
    float speed, health;
    int32_t extra;
  };
  // Wave 1 as laid out; then +50 % speed up to twice, +25 % health, one enemy more a wave.
  const std::vector<Expect> table = {{1, 1, 0}, {1.5f, 1.25f, 1}, {2, 1.5f, 2}, {2, 1.75f, 3}};
  for (size_t n = 0; n < table.size(); ++n) {
    const int32_t wave = static_cast<int32_t>(n + 1);
    EXPECT_FLOAT_EQ(director.SpeedFactor(wave), table[n].speed) << "wave " << wave;
    EXPECT_FLOAT_EQ(director.HealthFactor(wave), table[n].health) << "wave " << wave;
    EXPECT_EQ(director.ExtraEnemies(wave), table[n].extra) << "wave " << wave;
  }

  // Waves come at 1 s, then 2 s, 1 s and 1 s (the gap halves down to its floor) later.
  RunFor(0.99f);
  EXPECT_EQ(director.wave, 0);
  RunFor(0.05f);
  ASSERT_EQ(director.wave, 1);
  RunFor(2.0f);
  ASSERT_EQ(director.wave, 2);
  const std::vector<Entity*> copies = Copies();
  ASSERT_EQ(copies.size(), 2u);
  const auto* second = copies[1]->GetComponent<EnemyWaves>();
  EXPECT_EQ(second->numWaves, 4);
  EXPECT_FLOAT_EQ(second->intervalBetweenEnemy, 0.5f / 1.5f);
  EXPECT_FLOAT_EQ(second->removeAfter, 3 / 1.5f);
  const Entity& model = *second->childs[0];
  EXPECT_FLOAT_EQ(model.GetComponent<HealthSystem>()->maxHealth, 5);
  EXPECT_FLOAT_EQ(model.GetComponent<NodeMove>()->speed, 7.5f);
  // The sleeping model wave is never touched.
  EXPECT_EQ(chain.GetComponent<EnemyWaves>()->numWaves, 3);
  EXPECT_FLOAT_EQ(chain.Child(0)->GetComponent<HealthSystem>()->maxHealth, 4);
  EXPECT_TRUE(Errors().empty());
}

TEST_F(EndlessWavesTest, ACopyIsGoneOnceItsLastEnemyHasLeft) {
  Entity& single = Kind("Single", 1);
  EndlessWaves& director = Director({{&single, 1}});
  director.gap = 100;  // one wave only
  RunFor(1.02f);
  ASSERT_EQ(Copies().size(), 1u);
  // Removed 3 s after its one release; the copy goes a second later.
  RunFor(3.9f);
  EXPECT_EQ(Copies().size(), 1u);
  RunFor(0.2f);
  EXPECT_TRUE(Copies().empty());
}

TEST_F(EndlessWavesTest, KindsComeShuffledEachOnceARoundAndOnlyFromTheirWave) {
  sw::seedRandom(5);
  Entity& a = Kind("A", 1);
  Entity& b = Kind("B", 1);
  Entity& c = Kind("C", 1);
  Entity& late = Kind("Late", 1);
  EndlessWaves& director = Director({{&a, 1}, {&b, 1}, {&c, 1}, {&late, 4}});
  std::vector<std::string> sent;
  for (int i = 0; i < 9; ++i) {
    const int32_t before = director.wave;
    while (director.wave == before) Tick();
    sent.push_back(container->Child(container->ChildCount() - 1)->Name());
  }
  // Round one draws from the three open kinds; the late kind joins once its wave has come.
  EXPECT_EQ(std::set<std::string>(sent.begin(), sent.begin() + 3),
            (std::set<std::string>{"A", "B", "C"}));
  EXPECT_EQ(std::set<std::string>(sent.begin() + 3, sent.begin() + 7),
            (std::set<std::string>{"A", "B", "C", "Late"}));
  EXPECT_EQ(director.wave, 9);
  EXPECT_TRUE(Errors().empty());
}

TEST_F(EndlessWavesTest, TheRunJudgesNoMedalsAndStopsWithTheShip) {
  Entity& single = Kind("Single", 1);
  EndlessWaves& director = Director({{&single, 1}});
  Tick();
  EXPECT_FALSE(level->judgesMedals);
  RunFor(1.02f);
  ASSERT_EQ(director.wave, 1);
  level->PlayerDied();
  RunFor(5);
  EXPECT_EQ(director.wave, 1);
}

TEST_F(EndlessWavesTest, ARosterEntryWithoutAWaveIsAnError) {
  Entity& notAWave = Build("Plain", [](Entity& e) { e.SetActive(false); });
  EndlessWaves& director = Director({{&notAWave, 1}});
  RunFor(2);
  EXPECT_EQ(director.wave, 0);
  ASSERT_EQ(Errors().size(), 1u);
  EXPECT_NE(Errors()[0].find("EnemyWaves"), std::string::npos) << Errors()[0];
}

}  // namespace
}  // namespace starward::test

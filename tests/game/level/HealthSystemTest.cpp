/*
 * Checks how enemies and the ship lose health, die and are counted, both through bullet contacts
 * during a Tick and through direct TakeDamage calls. HealthSystemTest adds a health bar and a
 * player ship to the fixture, and DamagePlayerTest reuses them for ramming. Enemies register at
 * their start, so tests that read totalEnemy tick first. An exception during a Tick ends up in
 * Errors, while one from a direct call reaches the test. The level, stats, medals and spark pool
 * are shared by everything within one test.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/World.h"
#include "engine/math/MathHelpers.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collider.h"
#include "engine/widgets/TextLabel.h"
#include "game/level/DamagePlayer.h"
#include "game/level/DeathSystem.h"
#include "game/level/HealthSystem.h"
#include "game/level/LevelManager.h"
#include "game/progress/StatsManager.h"
#include "game/ui/UpdateMoney.h"
#include "tests/game/level/LevelTestFixture.h"

namespace starward::test {
namespace {

using sw::Entity;
using sw::Vec3;

class HealthSystemTest : public LevelTest {
 protected:
  // Requires a HealthSystem on the entity; the pointer is used without a check.
  static HealthSystem& Health(Entity& e) { return *e.GetComponent<HealthSystem>(); }
  /// A bar under a frame, both children of `owner`, set as its health bar.
  Entity& AddBar(Entity& owner) {
    // Two levels are needed: damage scales the inner bar, while death hides the frame, which is
    // found as the bar's parent.
    Entity& frame = world.CreateEntity("Frame", &owner);
    Entity& bar = world.CreateEntity("Bar", &frame);
    Health(owner).healthBar = &bar;
    return bar;
  }
  // No health is given here, because a ship takes its maximum from the stats when it is enabled.
  // It also has no DeathSystem.
  Entity& Ship(Vec3 at) {
    return Build("Ship", [&](Entity& e) {
      e.SetTag("Player");
      e.SetPosition(at);
      e.AddComponent<sw::BoxCollider>()->isTrigger = true;
      auto* h = e.AddComponent<HealthSystem>();
      h->isEnemy = false;
      h->hitEffect = spark;
    });
  }
};

TEST_F(HealthSystemTest, ABulletsNameIsItsDamageAndTheBulletGoesBackAtOnce) {
  Entity& enemy = Enemy("Enemy", {0, 0, 0});
  Entity& bar = AddBar(enemy);
  Entity& bullet = Bullet("2.5", {0.4f, 0, 0});
  Tick();
  // 10 - 2.5 = 7.5, and the bar's x scale becomes the remaining share, 7.5 / 10 = 0.75.
  EXPECT_FLOAT_EQ(Health(enemy).CurrentHealth(), 7.5f);
  EXPECT_EQ(bar.LocalScale(), (Vec3{0.75f, 1, 1}));
  EXPECT_FALSE(bullet.ActiveSelf());
  EXPECT_TRUE(enemy.ActiveSelf());
  EXPECT_TRUE(Errors().empty());
}

TEST_F(HealthSystemTest, TheHitEffectSitsOnTheBoundsOfOtherFacingOutwardForOneSecond) {
  Entity& enemy = Enemy("Enemy", {0, 0, 0}, 100);
  Entity& bullet = Bullet("1", {3, 0, 0});  // bounds x 2.9..3.1: the nearest point is x 2.9
  Health(enemy).TakeDamage(1, *bullet.GetComponent<sw::Collider>());
  std::vector<Entity*> effects = ActiveCopies("Spark");
  ASSERT_EQ(effects.size(), 1u);
  EXPECT_NEAR(effects[0]->Position().x, 2.9f, 1e-5f);
  EXPECT_NEAR(effects[0]->Position().y, 0, 1e-5f);
  Vec3 facing = effects[0]->Forward();
  // The effect faces from the enemy towards the contact point, here from x 0 to x 2.9, which is
  // straight along +x.
  EXPECT_NEAR(facing.x, 1, 1e-5f);
  // Looks at 0.98 s and then at 1.02 s, on either side of the one second the effect lasts.
  RunFor(0.98f);
  EXPECT_TRUE(effects[0]->ActiveSelf());
  RunFor(0.04f);
  EXPECT_FALSE(effects[0]->ActiveSelf());
}

// The laser and the mega bomb pass the enemy's own collider, whose box holds its position.
TEST_F(HealthSystemTest, AHitThroughTheOwnColliderShowsTheEffectAtTheCentreUnturned) {
  Entity& enemy = Enemy("Enemy", {1, 2, 3}, 100);
  Health(enemy).TakeDamage(5, *enemy.GetComponent<sw::Collider>());
  std::vector<Entity*> effects = ActiveCopies("Spark");
  ASSERT_EQ(effects.size(), 1u);
  // The nearest point of a box to a position inside it is that position itself. That leaves no
  // direction to face, so the rotation stays at identity.
  EXPECT_EQ(effects[0]->Position(), (Vec3{1, 2, 3}));
  EXPECT_EQ(effects[0]->Rotation(), sw::Quat::Identity());
  EXPECT_FLOAT_EQ(Health(enemy).CurrentHealth(), 95);
}

// One deadly hit with the score bounds set on the enemy. The damage is at least the enemy's 10
// health in each case.
struct KillCase {
  const char* name;
  float damage;
  int minScore, maxScore;
  int lowest, highest;  // expected score range, inclusive
};

class Kills : public HealthSystemTest, public ::testing::WithParamInterface<KillCase> {};

TEST_P(Kills, ASpawnedEnemyAtZeroOrBelowDiesCountsOnceAndIsUntagged) {
  const KillCase& c = GetParam();
  Entity& enemy = Enemy("Raider", {0, 0, 0});
  enemy.SetTag("Enemy");
  Health(enemy).minScore = c.minScore;
  Health(enemy).maxScore = c.maxScore;
  Entity& frame = *AddBar(enemy).Parent();
  Tick();  // starts: the enemy registers
  EXPECT_EQ(level->totalEnemy, 1);
  // Passing the enemy's own collider gives the damage directly, without a bullet whose name has to
  // be parsed.
  Health(enemy).TakeDamage(c.damage, *enemy.GetComponent<sw::Collider>());

  EXPECT_FALSE(enemy.ActiveSelf());  // sent back through the pool
  EXPECT_FALSE(frame.ActiveSelf());
  EXPECT_FALSE(enemy.GetComponent<sw::Collider>()->Enabled());
  EXPECT_EQ(enemy.Tag(), "Untagged");
  EXPECT_EQ(level->enemyKilled, 1);
  EXPECT_GE(level->score, c.lowest);
  EXPECT_LE(level->score, c.highest);
  // The expected text comes from the same formatter as the label, because the score is random
  // within its range.
  EXPECT_EQ(scoreLabel->text, UpdateMoney::ScoreText(level->score));
  EXPECT_EQ(std::count(Log().begin(), Log().end(), "Pang Raider"), 1);
}

// maxScore itself is not drawn: 25 to 50 gives at most 49, and 40 to 41 gives only 40. Equal
// bounds are the exception and give that value, 60.
INSTANTIATE_TEST_SUITE_P(Cases, Kills,
                         ::testing::Values(KillCase{"Exact", 10, 25, 50, 25, 49},
                                           KillCase{"Overkill", 25, 25, 50, 25, 49},
                                           KillCase{"NarrowRange", 10, 40, 41, 40, 40},
                                           KillCase{"EqualBounds", 10, 60, 60, 60, 60}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(HealthSystemTest, KillScoresCoverTheirRangeBelowTheMaximum) {
  std::vector<int> seen;
  // The possible scores are 25, 26 and 27. If they are drawn evenly, the chance that 60 kills miss
  // a given one is (2/3)^60, far below one in a billion.
  for (int i = 0; i < 60; ++i) {
    Entity& enemy = Enemy("E" + std::to_string(i), {0, 0, 0});
    Health(enemy).minScore = 25;
    Health(enemy).maxScore = 28;
    // The score adds up over the kills, so each draw is the difference.
    const int before = level->score;
    Health(enemy).TakeDamage(10, *enemy.GetComponent<sw::Collider>());
    seen.push_back(level->score - before);
    world.DestroyImmediate(enemy);
    // No time passes in this loop, so the spark would not run out by itself. Removing it keeps
    // front() pointing at the current kill's effect.
    world.DestroyImmediate(*ActiveCopies("Spark").front());
  }
  EXPECT_EQ(*std::min_element(seen.begin(), seen.end()), 25);
  EXPECT_EQ(*std::max_element(seen.begin(), seen.end()), 27);
}

TEST_F(HealthSystemTest, AnUnspawnedEnemyDiesWithoutAKillAndKeepsItsTag) {
  // The last two arguments give the enemy a DeathSystem but leave it unspawned, which is what
  // keeps its death from counting.
  Entity& enemy = Enemy("Scout", {0, 0, 0}, 10, true, false);
  enemy.SetTag("Enemy");
  Tick();
  Health(enemy).TakeDamage(10, *enemy.GetComponent<sw::Collider>());
  EXPECT_FALSE(enemy.ActiveSelf());
  EXPECT_EQ(enemy.Tag(), "Enemy");
  EXPECT_EQ(level->enemyKilled, 0);
  EXPECT_EQ(level->score, 0);
  EXPECT_EQ(std::count(Log().begin(), Log().end(), "Pang Scout"), 0);
}

TEST_F(HealthSystemTest, WithoutADeathSystemADeadEnemyStaysSolidAndCountsAgain) {
  // Built without a DeathSystem, so nothing turns the collider off or removes the entity at zero
  // health.
  Entity& enemy = Enemy("Hulk", {0, 0, 0}, 10, false);
  Tick();
  Bullet("10", {0, 0, 0});
  Tick();
  EXPECT_EQ(level->enemyKilled, 1);
  // Health goes from 0 to -1. Each hit that leaves a spawned enemy at or below zero counts as a
  // kill, so this one is counted again.
  Bullet("1", {0, 0, 0});
  Tick();
  EXPECT_TRUE(enemy.ActiveSelf());
  EXPECT_EQ(level->enemyKilled, 2);
  EXPECT_EQ(std::count(Log().begin(), Log().end(), "Pang Hulk"), 2);
}

TEST_F(HealthSystemTest, ANameThatIsNotANumberEndsTheHitAndTheBulletStaysInPlay) {
  Entity& enemy = Enemy("Enemy", {0, 0, 0});
  // The name is read before anything changes, so a failure leaves the health, the bullet and the
  // spark pool as they were.
  Entity& bullet = Bullet("Bullet", {0, 0, 0});
  Tick();
  EXPECT_FLOAT_EQ(Health(enemy).CurrentHealth(), 10);
  EXPECT_TRUE(bullet.ActiveSelf());
  EXPECT_TRUE(ActiveCopies("Spark").empty());
  ASSERT_EQ(Errors().size(), 1u);
  EXPECT_NE(Errors()[0].find("HealthSystem.OnTriggerEnter on 'Enemy'"), std::string::npos);
  EXPECT_NE(Errors()[0].find("'Bullet'"), std::string::npos);
}

TEST_F(HealthSystemTest, OnlyTheRightTagHurts) {
  // Enemies are hurt by the tag Bullet and the ship by EnemyBullet; here each meets the other's.
  // The pairs stand 5 apart so that they cannot mix.
  Entity& enemy = Enemy("Enemy", {0, 0, 0});
  Entity& ship = Ship({5, 0, 0});
  Entity& friendly = Bullet("3", {0, 0, 0}, "EnemyBullet");
  Entity& hostile = Bullet("3", {5, 0, 0}, "Bullet");
  Tick();
  EXPECT_FLOAT_EQ(Health(enemy).CurrentHealth(), 10);
  EXPECT_FLOAT_EQ(Health(ship).CurrentHealth(), 30);
  EXPECT_TRUE(friendly.ActiveSelf());
  EXPECT_TRUE(hostile.ActiveSelf());
  EXPECT_TRUE(level->medals->untouched);
}

TEST_F(HealthSystemTest, TheShipTakesItsHealthFromTheStoreAtEveryEnableAndLosesUntouched) {
  Entity& ship = Ship({0, 0, 0});
  EXPECT_FLOAT_EQ(Health(ship).maxHealth, 30);  // "Health" level 2 of {20, 30}
  Bullet("4", {0, 0, 0}, "EnemyBullet");
  Tick();
  EXPECT_FLOAT_EQ(Health(ship).CurrentHealth(), 26);
  EXPECT_FALSE(level->medals->untouched);
  // Changing the level has no effect on an active ship. Switching it off and on reads the store
  // again, and level 1 gives 20, the first of the two values.
  stats->GetStats("Health")->level = 1;
  ship.SetActive(false);
  ship.SetActive(true);
  EXPECT_FLOAT_EQ(Health(ship).maxHealth, 20);
  EXPECT_FLOAT_EQ(Health(ship).CurrentHealth(), 20);
  EXPECT_EQ(level->totalEnemy, 0);  // the ship is no enemy
}

TEST_F(HealthSystemTest, AnUnreadableBulletStillCostsTheShipItsUntouchedMedal) {
  Ship({0, 0, 0});
  // The medal is lost before the name is read, so the parse error that ends the hit comes too late
  // to save it.
  Bullet("Laser", {0, 0, 0}, "EnemyBullet");
  Tick();
  EXPECT_FALSE(level->medals->untouched);
  EXPECT_EQ(Errors().size(), 1u);
}

TEST_F(HealthSystemTest, EnableRestoresHealthButNotWhatTheDeathChanged) {
  Entity& enemy = Enemy("Enemy", {0, 0, 0});
  Entity& frame = *AddBar(enemy).Parent();
  enemy.SetTag("Enemy");
  Tick();
  Health(enemy).TakeDamage(12, *enemy.GetComponent<sw::Collider>());
  // Enabling refills the health only. The tag, collider and frame changed by the death need
  // restoring by whoever uses the enemy again.
  enemy.SetActive(true);
  EXPECT_FLOAT_EQ(Health(enemy).CurrentHealth(), 10);
  EXPECT_EQ(enemy.Tag(), "Untagged");
  EXPECT_FALSE(enemy.GetComponent<sw::Collider>()->Enabled());
  EXPECT_FALSE(frame.ActiveSelf());
  Tick();
  EXPECT_EQ(level->totalEnemy, 1);  // registered once, at its only start
}

TEST_F(HealthSystemTest, AnEnemyThatNeverBecomesActiveIsNeverCounted) {
  Entity& enemy = Enemy("Sleeper", {0, 0, 0});
  // Switched off before the first Tick, so its start, where enemies register, does not run.
  enemy.SetActive(false);
  Enemy("Awake", {5, 0, 0});
  Tick(3);
  EXPECT_EQ(level->totalEnemy, 1);
}

TEST_F(HealthSystemTest, WithoutALevelManagerTheCountFailsButTheDeathStillRuns) {
  // The level pointer must not be used after this line, since its entity is gone.
  world.DestroyImmediate(level->GetEntity());
  // Left unspawned so that its death has no kill to report to the level; only the registration at
  // start needs the manager.
  Entity& enemy = Enemy("Stray", {0, 0, 0}, 10, true, false);
  Tick();
  ASSERT_EQ(Errors().size(), 1u);
  EXPECT_NE(Errors()[0].find("HealthSystem.OnStart on 'Stray'"), std::string::npos);
  Health(enemy).TakeDamage(10, *enemy.GetComponent<sw::Collider>());
  EXPECT_FALSE(enemy.ActiveSelf());
  EXPECT_FALSE(enemy.GetComponent<sw::Collider>()->Enabled());
}

TEST_F(HealthSystemTest, AnExhaustedEffectPoolShowsNoEffectButTheDamageLands) {
  Entity& enemy = Enemy("Enemy", {0, 0, 0}, 100);
  auto& own = *enemy.GetComponent<sw::Collider>();
  // Five hits against a pool of four sparks: the fifth finds none left, yet its damage counts, 100
  // - 5 = 95.
  for (int i = 0; i < 5; ++i) Health(enemy).TakeDamage(1, own);
  EXPECT_EQ(ActiveCopies("Spark").size(), 4u);
  EXPECT_FLOAT_EQ(Health(enemy).CurrentHealth(), 95);
}

TEST_F(HealthSystemTest, AHitEffectThatIsUnsetOrNotPooledIsAnErrorAndTheHitDoesNothing) {
  Entity& enemy = Enemy("Enemy", {0, 0, 0});
  Entity& bullet = Bullet("3", {0, 0, 0});
  Health(enemy).hitEffect = nullptr;
  Tick();
  EXPECT_FLOAT_EQ(Health(enemy).CurrentHealth(), 10);
  EXPECT_TRUE(bullet.ActiveSelf());
  ASSERT_EQ(Errors().size(), 1u);
  EXPECT_NE(Errors()[0].find("no template"), std::string::npos);

  Health(enemy).hitEffect = &world.BuildTemplate("Unpooled");
  // The direct call throws before the health is touched, just as the contact above failed before
  // the bullet was sent back.
  EXPECT_THROW(Health(enemy).TakeDamage(1, *bullet.GetComponent<sw::Collider>()), sw::EngineError);
  EXPECT_FLOAT_EQ(Health(enemy).CurrentHealth(), 10);
}

// Adds nothing to the fixture; it only groups the ramming tests under their own name.
class DamagePlayerTest : public HealthSystemTest {};

TEST_F(DamagePlayerTest, ARammerHurtsTheShipOnceAndTakesFiveHundredItself) {
  Entity& ship = Ship({0, 0, 0});
  Entity& rammer = Enemy("Rammer", {10, 0, 0}, 600);
  rammer.AddComponent<DamagePlayer>()->damageValue = 3;
  // Lets both entities start while they are 10 apart, so that the ram is a fresh contact in the
  // next Tick.
  Tick();
  // The ship's box ends at x 0.5 and the rammer's begins at 0.4, so they overlap by 0.1.
  rammer.SetPosition({0.9f, 0, 0});
  Tick();
  // The ship loses damageValue, 30 - 3 = 27, while the rammer loses a fixed 500 of its 600.
  EXPECT_FLOAT_EQ(Health(ship).CurrentHealth(), 27);
  EXPECT_FALSE(level->medals->untouched);
  EXPECT_FLOAT_EQ(Health(rammer).CurrentHealth(), 100);
  EXPECT_TRUE(rammer.ActiveSelf());  // 600 health outlasts the ram
  // Both hits pass the ship's collider: the ship's effect sits at its own centre, the rammer's
  // on the ship's bounds (x -0.5..0.5) nearest to the rammer.
  std::vector<Entity*> effects = ActiveCopies("Spark");
  ASSERT_EQ(effects.size(), 2u);
  // The indices rely on the ship being hit first and the rammer second.
  EXPECT_EQ(effects[0]->Position(), (Vec3{0, 0, 0}));
  EXPECT_EQ(effects[1]->Position(), (Vec3{0.5f, 0, 0}));

  // Moving away and back makes a second contact. Neither side loses health again, so a rammer
  // strikes only once.
  rammer.SetPosition({10, 0, 0});
  Tick();
  rammer.SetPosition({0.9f, 0, 0});
  Tick();
  EXPECT_FLOAT_EQ(Health(ship).CurrentHealth(), 27);
  EXPECT_FLOAT_EQ(Health(rammer).CurrentHealth(), 100);
}

TEST_F(DamagePlayerTest, ARammerWithOrdinaryHealthDiesOfTheRamAsAKill) {
  Ship({0, 0, 0});
  // Overlaps the ship from the beginning, so the first Tick already rams. Its 10 health is far
  // below the 500 it takes, and the death counts like one by a bullet.
  Entity& rammer = Enemy("Rammer", {0.9f, 0, 0});
  rammer.AddComponent<DamagePlayer>()->damageValue = 3;
  Tick();
  EXPECT_FALSE(rammer.ActiveSelf());
  EXPECT_EQ(level->enemyKilled, 1);
  EXPECT_EQ(rammer.Tag(), "Untagged");
}

// Contact with something other than the ship leaves both sides unharmed; the rammer does not pay
// its 500 either.
TEST_F(DamagePlayerTest, OnlyTheShipIsRammed) {
  Entity& other = Enemy("Other", {0, 0, 0});
  Entity& rammer = Enemy("Rammer", {0.9f, 0, 0});
  rammer.AddComponent<DamagePlayer>()->damageValue = 3;
  Tick();
  EXPECT_FLOAT_EQ(Health(other).CurrentHealth(), 10);
  EXPECT_FLOAT_EQ(Health(rammer).CurrentHealth(), 10);
}

}  // namespace
}  // namespace starward::test

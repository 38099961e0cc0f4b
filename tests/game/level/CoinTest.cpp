/*
 * Runs coins, magnets and a collector through real world steps and checks where each coin ends up
 * and what the player is paid. CoinTest places magnets and coins in the fixture's world, and
 * CoinPickupTest adds a money label and a trigger collector. Where a coin should move, the magnet
 * has to exist before the first Tick, because the coin looks for one at its start. Tick or RunFor
 * then moves the coins, and the checks read their positions or the shared stats and level objects.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/core/World.h"
#include "engine/math/MathHelpers.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/widgets/TextLabel.h"
#include "game/level/CoinMovement.h"
#include "game/level/CoinPickup.h"
#include "game/level/LevelManager.h"
#include "game/level/Magnet.h"
#include "game/progress/StatsManager.h"
#include "game/ui/UpdateMoney.h"
#include "tests/game/level/LevelTestFixture.h"

namespace starward::test {
namespace {

using sw::Entity;
using sw::Vec3;

// The tolerance is absolute and applies to each axis. The default suits a single step; tests that
// ease a coin for seconds pass 1e-3, since easing only approaches its goal.
void ExpectNear(Vec3 a, Vec3 b, float tolerance = 1e-5f) {
  EXPECT_NEAR(a.x, b.x, tolerance);
  EXPECT_NEAR(a.y, b.y, tolerance);
  EXPECT_NEAR(a.z, b.z, tolerance);
}

class CoinTest : public LevelTest {
 protected:
  Magnet& MakeMagnet(Vec3 at, float power, float range = 2) {
    Magnet* m = nullptr;
    Build("Magnet", [&](Entity& e) {
      e.SetPosition(at);
      m = e.AddComponent<Magnet>();
      m->magnetPower = power;
      m->magnetRange = range;
    });
    return *m;
  }
  Entity& Coin(Vec3 at, float speed) {
    return Build("Coin", [&](Entity& e) {
      e.SetTag("Coin");
      e.SetPosition(at);
      e.AddComponent<CoinMovement>()->speed = speed;
      e.AddComponent<sw::SphereCollider>()->radius = 0.25f;
    });
  }
};

TEST_F(CoinTest, ACoinEasesTwoPercentOfItsWayPerStepTowardsItsScatterPoint) {
  // The coin is far outside this magnet's range of 2, so only the scatter acts. The magnet is
  // still needed: without one the coin would not move.
  MakeMagnet({100, 0, 0}, 5);
  Entity& coin = Coin({1, 4, 2}, 0);  // no scatter: straight down to height 0
  Tick();
  ExpectNear(coin.Position(), {1, 4 - 4 * 0.02f, 2});
  // The rotation is the target read as Euler angles, in degrees.
  const Vec3 at = coin.Position();
  const sw::Quat expected = sw::eulerRotation(at.x, at.y, at.z);
  // Comparing two turned axes fixes the whole orientation and avoids comparing quaternions, where
  // q and -q are the same rotation.
  ExpectNear(coin.Rotation() * Vec3::Forward(), expected * Vec3::Forward());
  ExpectNear(coin.Rotation() * Vec3::Up(), expected * Vec3::Up());
  // About 500 steps of 0.02 s leave 4 * 0.98^500, roughly 0.00016, of the height, which is inside
  // the tolerance.
  RunFor(10);
  ExpectNear(coin.Position(), {1, 0, 2}, 1e-3f);
}

TEST_F(CoinTest, ScatteredCoinsSettleOnTheGroundWithinTheirRadius) {
  MakeMagnet({100, 0, 0}, 5);
  std::vector<Entity*> coins;
  for (int i = 0; i < 20; ++i) coins.push_back(&Coin({2, 0, -1}, 3));
  RunFor(12);
  bool anyMoved = false;
  for (Entity* c : coins) {
    const Vec3 p = c->Position();
    EXPECT_NEAR(p.y, 0, 1e-3f);
    EXPECT_LE(std::hypot(p.x - 2, p.z + 1), 3 + 1e-3f);
    // The radius check alone would also pass if no coin had moved, so at least one must have left
    // its start clearly.
    anyMoved = anyMoved || std::hypot(p.x - 2, p.z + 1) > 0.1f;
  }
  EXPECT_TRUE(anyMoved);
}

// The fraction is power times the 0.02 s step: 5 * 0.02 = 0.1, so 1 becomes 0.9. Power 100 gives
// 2, which is capped at the whole way; uncapped, the coin would overshoot to -1.
TEST_F(CoinTest, InsideTheRangeACoinCoversMagnetPowerTimesTheStepOfItsWayToTheMagnet) {
  struct Case {
    float power;
    Vec3 start;
    Vec3 after;
  };
  // Magnet at the origin with range 2.
  for (const Case& c : {Case{5, {1, 0, 1}, {0.9f, 0, 0.9f}},
                        Case{5, {2, 0, 0}, {1.8f, 0, 0}},  // exactly at the range: drawn
                        Case{0, {1, 0, 1}, {1, 0, 1}},     // no power: held still
                        Case{100, {1, 0, 1}, {0, 0, 0}}})  // a fraction of 1 or more: all the way
  {
    Magnet& m = MakeMagnet({0, 0, 0}, c.power);
    Entity& coin = Coin(c.start, 0);
    Tick();
    ExpectNear(coin.Position(), c.after);
    // The cases share one world, so both entities go at once; otherwise the next coin could find
    // the previous magnet.
    world.DestroyImmediate(coin);
    world.DestroyImmediate(m.GetEntity());
  }
}

TEST_F(CoinTest, ACoinWithoutAMagnetAtItsStartStaysPutEvenIfOneComesLater) {
  Entity& coin = Coin({1, 4, 2}, 3);
  Tick();
  // A range of 100 covers the coin, so its standing still shows that the search is not repeated.
  MakeMagnet({0, 0, 0}, 5, 100);
  Tick(5);
  EXPECT_EQ(coin.Position(), (Vec3{1, 4, 2}));
}

TEST_F(CoinTest, ACoinWhoseMagnetIsDestroyedStops) {
  Magnet& m = MakeMagnet({0, 0, 0}, 5, 100);
  Entity& coin = Coin({1, 0, 1}, 0);
  Tick();
  world.DestroyImmediate(m.GetEntity());
  const Vec3 before = coin.Position();
  Tick(3);
  EXPECT_EQ(coin.Position(), before);
}

TEST_F(CoinTest, ACoinHandedOutAgainScattersFromItsNewPlace) {
  MakeMagnet({100, 0, 0}, 5);
  Entity& coin = Coin({1, 4, 2}, 0);
  Tick();
  coin.SetActive(false);
  // Moved while inactive, because enabling picks the new scatter point. With the old target kept,
  // the coin would drift back to (1, 0, 2).
  coin.SetPosition({5, 4, 5});
  coin.SetActive(true);
  RunFor(10);
  ExpectNear(coin.Position(), {5, 0, 5}, 1e-3f);
}

class CoinPickupTest : public CoinTest {
 protected:
  CoinPickupTest() {
    Build("MoneyLabel", [&](Entity& e) { moneyLabel = e.AddComponent<sw::TextLabel>(); });
    money->moneyDisplay = moneyLabel;
    // Starting from 10 shows that coins add to the balance and do not replace it.
    stats->money = 10;
    Build("Collector", [&](Entity& e) {
      e.AddComponent<sw::BoxCollider>()->isTrigger = true;
      pickup = e.AddComponent<CoinPickup>();
    });
    pickup->onPickedUp.AddListener([this] { ++pickedUp; });
  }
  sw::TextLabel* moneyLabel = nullptr;
  CoinPickup* pickup = nullptr;
  int pickedUp = 0;
};

TEST_F(CoinPickupTest, TwoCoinsInOneStepAddTwoMoneyAndOtherTagsAreLeftAlone) {
  Entity& a = Coin({0, 0, 0}, 0);
  Entity& b = Coin({0.2f, 0, 0}, 0);
  Entity& rock = Bullet("Rock", {0, 0, 0}, "Untagged");
  Tick();
  EXPECT_FALSE(a.ActiveSelf());
  EXPECT_FALSE(b.ActiveSelf());
  EXPECT_TRUE(rock.ActiveSelf());
  EXPECT_EQ(pickedUp, 2);
  EXPECT_EQ(stats->money, 12);
  EXPECT_EQ(moneyLabel->text, "$ 12");
  EXPECT_EQ(level->score, 0);  // coins are money, not score
}

// Coins scattered near a collector that carries the magnet are drawn in and picked up.
TEST_F(CoinPickupTest, CoinsDrawnIntoAMagnetOnTheCollectorArePickedUp) {
  Entity& collector = pickup->GetEntity();
  collector.SetPosition({0, 0, 0});
  Magnet* m = collector.AddComponent<Magnet>();
  m->magnetPower = 5;
  m->magnetRange = 4;
  // The coins start at z -1 to 1 in steps of 0.5, at most 2.69 from the collector. Even with 0.5
  // of scatter they stay within the range of 4.
  for (int i = 0; i < 5; ++i) Coin({2.5f, 0, static_cast<float>(i) * 0.5f - 1}, 0.5f);
  RunFor(3);
  EXPECT_EQ(pickedUp, 5);
  EXPECT_EQ(stats->money, 15);
}

}  // namespace
}  // namespace starward::test

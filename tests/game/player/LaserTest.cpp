#include "game/player/Laser.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/input/Input.h"
#include "engine/physics/Collider.h"
#include "engine/render/ParticleEffect.h"
#include "tests/game/player/PowerUpFixture.h"

namespace starward::test {
namespace {

using sw::Vec3;

class LaserTest : public PowerUpTest {
 protected:
  LaserTest() : laser(MakeLaser()) { Tick(); }

  sw::Collider& Col() { return *laser.GetEntity().GetComponent<sw::Collider>(); }
  sw::ParticleEffect& Effect() { return *laser.GetEntity().GetComponent<sw::ParticleEffect>(); }
  float Scale() { return laser.GetEntity().LocalScale().x; }
  /// Runs until the firing ends; returns its length in game time.
  double RunFiring(const std::function<void(double)>& eachFrame = {}) {
    const double from = world.Time().time;
    while (laser.IsFiring() && world.Time().time - from < 20) {
      Tick();
      if (eachFrame) eachFrame(world.Time().time - from);
    }
    return world.Time().time - from;
  }
  void Press(sw::Key key) {
    world.Input().SetKeyDown(key, true);
    Tick();
    world.Input().ClearKeys();
  }

  Laser& laser;
};

TEST_F(LaserTest, GrowsUntilSquaredLengthOneJumpsHoldsAndShrinksAway) {
  EXPECT_FALSE(Col().Enabled());
  EXPECT_EQ(laser.GetEntity().LocalScale(), Vec3::One());  // as authored until the first firing
  EXPECT_EQ(laser.laserDuration, kLaserHold);

  laser.ShootLaser();
  EXPECT_TRUE(laser.IsFiring());
  EXPECT_TRUE(Col().Enabled());
  EXPECT_TRUE(Effect().IsPlaying());
  EXPECT_NEAR(Scale(), 2 * kFrame, 1e-6f);  // the first step runs at once, from 0

  float largestBelowFull = 0, smallestAboveZero = 1;
  double firstFull = -1, lastFull = -1;
  RunFiring([&](double t) {
    const float s = Scale();
    if (s == 1) {
      if (firstFull < 0) firstFull = t;
      lastFull = t;
    } else if (s > 0) {
      if (firstFull < 0) largestBelowFull = std::max(largestBelowFull, s);
      smallestAboveZero = std::min(smallestAboveZero, s);
    }
  });
  // The squared length of a uniform scale reaches 1 at 1/sqrt(3), about 0.577.
  EXPECT_GE(largestBelowFull, 0.5773f);
  EXPECT_LT(largestBelowFull, 0.6f);
  // Full size for the hold of the upgrade level; the first shrink step runs as it ends.
  EXPECT_NEAR(lastFull - firstFull, kLaserHold, 2 * kFrame);
  // Shrinks until the squared length is 0.01 or less: a scale of 0.1/sqrt(3).
  EXPECT_LE(smallestAboveZero, 0.0578f);
  EXPECT_GT(smallestAboveZero, 0.04f);

  EXPECT_EQ(laser.GetEntity().LocalScale(), Vec3::Zero());
  EXPECT_FALSE(Col().Enabled());
  EXPECT_FALSE(Effect().IsPlaying());
  EXPECT_TRUE(Errors().empty());
}

TEST_F(LaserTest, RequestsWhileFiringAreIgnored) {
  laser.ShootLaser();
  const double single = RunFiring();

  laser.ShootLaser();
  const double from = world.Time().time;
  RunFor(0.5f);
  laser.ShootLaser();
  RunFor(0.5f);
  Press(sw::Key::L);
  RunFiring();
  EXPECT_NEAR(world.Time().time - from, single, 1.5 * kFrame);
  // No second firing was waiting behind the first.
  RunFor(3);
  EXPECT_FALSE(laser.IsFiring());
  EXPECT_EQ(laser.GetEntity().LocalScale(), Vec3::Zero());
}

TEST_F(LaserTest, DamagesEachEnemyWithHealthOncePerEntry) {
  sw::Entity& target = Enemy("Target", {0, 0, 5});
  sw::Entity& husk = Enemy("Husk", {0.2f, 0, 2.5f}, 0, "Enemy", false);
  sw::Entity& friendly = Enemy("Friendly", {-0.2f, 0, 7.5f}, 5000, "Bullet");
  sw::Entity& dead = Enemy("Dead", {0, 0, 9}, 5000, "Untagged");

  laser.ShootLaser();
  RunFiring();
  // Inside the beam from its growth to its shrinking: one entry, one hit.
  EXPECT_EQ(Health(target), 4950);
  EXPECT_EQ(std::count(Log().begin(), Log().end(), "treff"), 1);
  EXPECT_EQ(Health(friendly), 5000);
  EXPECT_EQ(Health(dead), 5000);
  EXPECT_TRUE(husk.ActiveSelf());

  laser.ShootLaser();  // the collider comes back: a new entry
  RunFiring();
  EXPECT_EQ(Health(target), 4900);
  EXPECT_EQ(std::count(Log().begin(), Log().end(), "treff"), 2);
  EXPECT_TRUE(Errors().empty());
}

TEST_F(LaserTest, ADeactivatedLaserEndsItsFiringAndCanFireAgain) {
  laser.ShootLaser();
  RunFor(0.5f);
  ship->SetActive(false);
  EXPECT_FALSE(laser.IsFiring());
  EXPECT_FALSE(Effect().IsPlaying());
  ship->SetActive(true);
  EXPECT_FALSE(Col().Enabled());
  EXPECT_EQ(laser.GetEntity().LocalScale(), Vec3::Zero());

  laser.ShootLaser();
  EXPECT_TRUE(laser.IsFiring());
  EXPECT_TRUE(Col().Enabled());
}

}  // namespace
}  // namespace starward::test

/*
 * Checks where LookAtPlayer turns its entity, and that it holds still when there is no ship to
 * face. Each test makes its own ship and turret, runs frames and compares the turret's world
 * rotation. The order of creation matters, because a ship made after the turret's first frame is
 * not picked up.
 */
#include "game/motion/LookAtPlayer.h"

#include <gtest/gtest.h>

#include "engine/core/World.h"
#include "engine/math/MathHelpers.h"
#include "tests/support/WorldFixture.h"

namespace starward {
namespace {

using sw::Quat;
using sw::Vec3;

constexpr float kFrame = 1.0f / 60;

class LookAtPlayerTest : public sw::test::WorldTest {
 protected:
  sw::Entity& Ship(Vec3 at) {
    sw::Entity& ship = world.CreateEntity("Ship");
    ship.SetTag("Player");
    ship.SetPosition(at);
    return ship;
  }
  sw::Entity& Turret() {
    sw::Entity& turret = world.CreateEntity("Turret");
    turret.SetRotation(initial);
    turret.AddComponent<LookAtPlayer>();
    return turret;
  }
  void Run(int frames) {
    for (int i = 0; i < frames; ++i) world.Tick(kFrame);
  }

  // Pitch, yaw and roll are all non-zero, so a level result shows that the turn removed the tilt
  // too.
  const Quat initial = sw::eulerRotation(20, 45, 30);
};

struct FacingCase {
  Vec3 ship;
  Quat facing;
};

TEST_F(LookAtPlayerTest, TurnsLevelTowardsTheShipsHorizontalPosition) {
  const FacingCase cases[] = {
      {{0, 10, 10}, Quat::Identity()},                 // ahead and higher: no pitch
      {{10, 5, 0}, sw::eulerRotation(0, 90, 0)},       // to the right
      {{-10, -3, -10}, sw::eulerRotation(0, 225, 0)},  // behind left, lower
      {{0, 10, 0}, Quat::Identity()},                  // straight above: no direction
  };
  for (const FacingCase& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << "ship at " << c.ship.x << "," << c.ship.y << "," << c.ship.z);
    sw::Entity& ship = Ship(c.ship);
    sw::Entity& turret = Turret();
    // Each frame closes 2/60 of the remaining angle, so 300 frames leave about 0.00004 of it,
    // under 0.01 degrees even from 180.
    Run(300);  // slerp factor 2 per second: 5 s leave a few thousandths of a degree
    EXPECT_LT(sw::Angle(turret.Rotation(), c.facing), 0.05f);
    // Both go at once, so the next turret can find only its own case's ship.
    world.DestroyImmediate(turret);
    world.DestroyImmediate(ship);
  }
}

TEST_F(LookAtPlayerTest, WithoutAShipAtStartItNeverTurns) {
  sw::Entity& turret = Turret();
  Run(1);
  Ship({10, 0, 0});  // made after the lookup: never found
  Run(60);
  EXPECT_EQ(turret.Rotation(), initial);
  EXPECT_TRUE(world.GetLog().Captured().empty());
}

TEST_F(LookAtPlayerTest, StopsTurningOnceTheShipIsDestroyed) {
  sw::Entity& ship = Ship({10, 0, 0});
  sw::Entity& turret = Turret();
  // Ten frames leave about 70% of the turn to go, so a turret that kept turning would fail the
  // comparison below.
  Run(10);
  world.DestroyImmediate(ship);
  const Quat stoppedAt = turret.Rotation();
  Run(10);
  EXPECT_EQ(turret.Rotation(), stoppedAt);
  EXPECT_TRUE(world.GetLog().Captured().empty());
}

}  // namespace
}  // namespace starward

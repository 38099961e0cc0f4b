#include "game/player/MissileMove.h"

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <vector>

#include "engine/math/MathHelpers.h"
#include "engine/math/Quat.h"
#include "engine/physics/RigidBody.h"
#include "tests/game/player/WeaponFixture.h"

namespace starward {
namespace {

using sw::Entity;
using sw::Quat;
using sw::Vec3;
using testing::WeaponLevel;

// One pooled missile, handed out straight from the pool as a gun would, at the origin facing +Z.
struct Range {
  explicit Range(bool isPlayer, float followDuration = 1, float speed = 0, float frame = 0.02f) {
    level.frame = frame;
    Entity& t = level.AddBulletTemplate("Missile", 1, false, true);
    MissileMove& m = *t.GetComponent<MissileMove>();
    m.isPlayer = isPlayer;
    m.followDuration = followDuration;
    m.speed = speed;
    missileTemplate = &t;
    level.BuildPool();
  }
  Entity& Fire() {
    Entity* m = level.pool->UseObject(missileTemplate, {}, Quat::Identity());
    if (!m) throw std::logic_error("no missile");
    return *m;
  }
  Entity& Add(const char* name, const char* tag, Vec3 at) {
    Entity& e = level.world.CreateEntity(name);
    e.SetTag(tag);
    e.SetPosition(at);
    return e;
  }
  /// Frames over `seconds` in which the missile's rotation changed.
  int TurningFrames(const Entity& missile, double seconds) {
    int turns = 0;
    const double end = level.world.Time().time + seconds;
    while (level.world.Time().time < end) {
      const Quat before = missile.Rotation();
      level.world.Tick(level.frame);
      if (!(missile.Rotation() == before)) ++turns;
    }
    return turns;
  }
  static MissileMove& Move(Entity& missile) { return *missile.GetComponent<MissileMove>(); }

  WeaponLevel level;
  Entity* missileTemplate = nullptr;
};

TEST(MissileMoveTest, OneSecondOfHomingIsFiftyOneStepsWhateverTheFrameRate) {
  for (float frame : {0.02f, 1.0f / 60, 0.05f}) {
    SCOPED_TRACE(frame);
    Range r(true, 1, 0, frame);
    r.Add("Enemy", "Enemy", {10, 0, 0});

    // The first step runs inside the hand-out, before the target is chosen: on the first use
    // there is none yet, so it does not turn, and the other 50 do.
    Entity& missile = r.Fire();
    EXPECT_TRUE(missile.Rotation() == Quat::Identity());
    EXPECT_EQ(r.TurningFrames(missile, 4), 50);

    // Fired again, the first step already turns towards the target kept from the last flight.
    missile.SetActive(false);
    Entity& again = r.Fire();
    ASSERT_EQ(&again, &missile);
    EXPECT_FALSE(again.Rotation() == Quat::Identity());
    EXPECT_EQ(1 + r.TurningFrames(again, 4), 51);
    // Each step covers 3 x 0.02 of the remaining angle: 0.94^51 of the first 90 degrees is left.
    const float left = Angle(again.Rotation(), sw::rotationLookingAlong({1, 0, 0}));
    EXPECT_NEAR(left, 90 * std::pow(0.94f, 51), 0.05f);
  }
}

TEST(MissileMoveTest, TheShipsMissileChoosesTheNearestLiveEnemy) {
  Range r(true);
  r.Add("Far", "Enemy", {0, 0, 5});
  Entity& near = r.Add("Near", "Enemy", {3, 0, 0});
  r.Add("Farther", "Enemy", {-8, 0, 0});
  r.Add("Dead", "Untagged", {1, 0, 0});  // a counted kill loses its tag
  r.Add("Gone", "Enemy", {0.5f, 0, 0}).SetActive(false);
  Entity& missile = r.Fire();
  EXPECT_EQ(r.Move(missile).Target(), &near);
}

TEST(MissileMoveTest, WithoutEnemiesTheLastTargetIsKeptAndADeactivatedOneStillFollowed) {
  Range r(true);
  // First use with nobody on screen: no target, straight on.
  Entity& missile = r.Fire();
  EXPECT_EQ(r.TurningFrames(missile, 1.5), 0);
  EXPECT_EQ(r.Move(missile).Target(), nullptr);

  Entity& enemy = r.Add("Enemy", "Enemy", {10, 0, 0});
  missile.SetActive(false);
  r.Fire();
  EXPECT_EQ(r.Move(missile).Target(), &enemy);
  // Killed and pooled away during the homing: still followed to where it vanished.
  r.level.Run(3);
  enemy.SetTag("Untagged");
  enemy.SetActive(false);
  EXPECT_GT(r.TurningFrames(missile, 0.2), 0);

  // Fired while no live enemy exists: the old target stays, and it is still turned to.
  missile.SetActive(false);
  r.Fire();
  EXPECT_EQ(r.Move(missile).Target(), &enemy);
  EXPECT_GT(r.TurningFrames(missile, 0.2), 0);
  // Once it no longer exists, nothing is followed; the missile keeps its heading.
  r.level.world.DestroyImmediate(enemy);
  EXPECT_EQ(r.TurningFrames(missile, 1), 0);
  EXPECT_TRUE(r.level.Errors().empty());
}

// Each firing looks for today's enemies only: one near the first firing that has since been
// killed (its tag dropped, pooled away) is not chosen again over a live one farther off.
TEST(MissileMoveTest, AReFiredMissileChoosesAmongTheEnemiesLiveNow) {
  Range r(true);
  Entity& first = r.Add("First", "Enemy", {1, 0, 0});
  Entity& missile = r.Fire();
  EXPECT_EQ(r.Move(missile).Target(), &first);
  first.SetTag("Untagged");
  first.SetActive(false);
  Entity& second = r.Add("Second", "Enemy", {9, 0, 0});
  missile.SetActive(false);
  r.Fire();
  EXPECT_EQ(r.Move(missile).Target(), &second);
}

TEST(MissileMoveTest, NoHomingTimeFliesStraightLikeABullet) {
  for (float duration : {0.0f, -1.0f}) {
    SCOPED_TRACE(duration);
    Range r(true, duration, 5);
    r.Add("Enemy", "Enemy", {10, 0, 0});
    Entity& missile = r.Fire();
    EXPECT_EQ(r.TurningFrames(missile, 1), 0);
    EXPECT_NEAR(missile.Position().x, 0, 1e-6f);
    EXPECT_GT(missile.Position().z, 4);  // forward at 5 units/s by the bullet's own flight
  }
}

TEST(MissileMoveTest, AnEnemysMissileAimsAtTheShipFoundAtItsStart) {
  Range r(false);
  Entity& ship = r.Add("Ship", "Player", {-4, 0, 4});
  r.Add("Enemy", "Enemy", {10, 0, 0});  // enemies are no targets for enemies' missiles
  Entity& missile = r.Fire();
  r.level.Run(1);  // start runs before the first physics step or frame handler
  EXPECT_EQ(r.Move(missile).Target(), &ship);
  r.level.Run(80);
  EXPECT_LT(missile.Forward().x, -0.5f);

  // Found once per missile: a new ship later does not change it.
  ship.SetTag("Untagged");
  r.Add("Other", "Player", {4, 0, 4});
  missile.SetActive(false);
  r.Fire();
  EXPECT_EQ(r.Move(missile).Target(), &ship);
}

TEST(MissileMoveTest, AnEnemysMissileWithoutAShipAtItsStartNeverTurns) {
  Range r(false);
  Entity& missile = r.Fire();
  r.level.Run(1);
  r.Add("Ship", "Player", {-4, 0, 4});
  EXPECT_EQ(r.TurningFrames(missile, 1.5), 0);
  missile.SetActive(false);
  r.Fire();
  EXPECT_EQ(r.TurningFrames(missile, 1.5), 0);
  EXPECT_EQ(r.Move(missile).Target(), nullptr);
}

}  // namespace
}  // namespace starward

// A front plate (BulletShield) in front of an enemy: the ship's shots that strike it stop there,
// those that come past its edge reach the body, and nobody else's bullets notice it.

#include "game/level/BulletShield.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/physics/RigidBody.h"
#include "engine/physics/SphereCollider.h"
#include "game/level/HealthSystem.h"
#include "game/player/BulletMove.h"
#include "tests/game/level/LevelTestFixture.h"

namespace starward::test {
namespace {

using sw::Entity;
using sw::Vec3;

class BulletShieldTest : public LevelTest {
 protected:
  /// An enemy (box of size 1) at the origin with a plate of radius 0.5 before its left half.
  Entity& ShieldedEnemy() {
    Entity& enemy = Enemy("Enemy", {0, 0, 0}, 10);
    Build(
        "Plate",
        [&](Entity& e) {
          e.SetLocalPosition({-0.6f, 0, -1});
          auto* shape = e.AddComponent<sw::SphereCollider>();
          shape->radius = 0.5f;
          shape->isTrigger = true;
          e.AddComponent<BulletShield>()->hitEffect = spark;
        },
        &enemy);
    return enemy;
  }
  /// A shot of the ship's flying up the screen (+Z) from z = -4.
  Entity& Shot(float x) {
    return Build("1", [&](Entity& e) {
      e.SetTag("Bullet");
      e.SetPosition({x, 0, -4});
      e.AddComponent<sw::RigidBody>();
      auto* shape = e.AddComponent<sw::SphereCollider>();
      shape->radius = 0.1f;
      shape->isTrigger = true;
      e.AddComponent<BulletMove>()->speed = 10;
    });
  }
};

TEST_F(BulletShieldTest, AShotIntoThePlateStopsThereAndOnePastItsEdgeHitsTheBody) {
  struct Case {
    float x;
    float health;  // the enemy's, after the shot
  } cases[] = {{-0.6f, 10}, {-0.2f, 10}, {0.3f, 9}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.x);
    Entity& enemy = ShieldedEnemy();
    Entity& shot = Shot(c.x);
    RunFor(0.6f);
    EXPECT_FALSE(shot.ActiveSelf()) << "stopped by the plate or by the body";
    EXPECT_FLOAT_EQ(enemy.GetComponent<HealthSystem>()->CurrentHealth(), c.health);
    EXPECT_EQ(ActiveCopies("Spark").size(), 1u) << "one hit effect, where the shot stopped";
    EXPECT_TRUE(Errors().empty());
    RunFor(1.1f);
    world.DestroyImmediate(enemy);
  }
}

TEST_F(BulletShieldTest, OtherBulletsPassThePlateUntouched) {
  ShieldedEnemy();
  Entity& enemyShot = Bullet("1", {-0.6f, 0, -1}, "EnemyBullet");
  Tick(3);
  EXPECT_TRUE(enemyShot.ActiveSelf());
  EXPECT_TRUE(ActiveCopies("Spark").empty());
}

}  // namespace
}  // namespace starward::test

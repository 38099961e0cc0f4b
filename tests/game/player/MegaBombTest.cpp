/*
 * Checks the bomb's two radii and whom its blast hurts. The constructor builds a bomb with scene
 * values and runs one frame, so its start has taken the upgrade row before a test begins. Each
 * test deploys the bomb once and compares the whole captured log, so an extra line or a changed
 * order fails it.
 */
#include "game/player/MegaBomb.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/physics/BoxCollider.h"
#include "engine/render/ParticleEffect.h"
#include "game/level/HealthSystem.h"
#include "tests/game/player/PowerUpFixture.h"

namespace starward::test {
namespace {

using Lines = std::vector<std::string>;

class MegaBombTest : public PowerUpTest {
 protected:
  MegaBombTest() : bomb(MakeBomb()) { Tick(); }
  sw::ParticleEffect& Effect() { return *bomb.GetEntity().GetComponent<sw::ParticleEffect>(); }

  MegaBomb& bomb;
};

TEST_F(MegaBombTest, TheEffectIsSizedByTheSceneRadiusAndTheBlastByTheUpgrade) {
  // The scene radius 2 times the authored upper size 3 gives 6; the upgraded radius 4 would give
  // 12.
  EXPECT_EQ(Effect().startSize, sw::MinMaxFloat(2 * kBombEffectSize));
  EXPECT_EQ(bomb.radius, kBombRadius);
  EXPECT_EQ(bomb.damage, kBombDamage);

  bomb.DeployBomb();  // nothing in reach
  EXPECT_EQ(Log(), Lines{"Bombe sluppet"});
  EXPECT_TRUE(Effect().IsPlaying());
}

TEST_F(MegaBombTest, HitsEveryLiveEnemyColliderInReachInQueryOrder) {
  sw::Entity& hull = Build(
      "Hull",
      [](sw::Entity& e) {
        e.AddComponent<sw::BoxCollider>()->isTrigger = true;
        e.AddComponent<HealthSystem>()->isEnemy = false;
      },
      ship);
  // Boxes are 1 wide, so the nearest faces of Near, Far and Out lie 0.7, 2.7 and 4.5 from the
  // bomb, against a radius of 4.
  sw::Entity& near = Enemy("Near", {1.2f, 0, 0});
  sw::Entity& far = Enemy("Far", {3.2f, 0, 0});  // beyond the scene radius, within the upgrade's
  sw::Entity& out = Enemy("Out", {5, 0, 0});
  sw::Entity& sleeper = Enemy("Sleeper", {0, 0, 1.5f}, 5000, "Untagged");  // not yet on screen
  sw::Entity& twin = Enemy("Twin", {0, 0, -2});
  // Every collider counts as a hit of its own, so Twin loses 2 x 25 and ends at 4950.
  twin.AddComponent<sw::BoxCollider>()->center = {0, 0, -1};
  // Tagged and in reach but without a HealthSystem: it is passed over with no log line.
  Enemy("Husk", {0, 0, 3}, 0, "Enemy", false);
  const float hullHealth = Health(hull);

  bomb.DeployBomb();
  EXPECT_EQ(Log(), (Lines{"Bombe sluppet", "Near is hit by the bomb.", "Far is hit by the bomb.",
                          "Twin is hit by the bomb.", "Twin is hit by the bomb."}));
  EXPECT_EQ(Health(near), 5000 - kBombDamage);
  EXPECT_EQ(Health(far), 5000 - kBombDamage);
  EXPECT_EQ(Health(twin), 5000 - 2 * kBombDamage);
  EXPECT_EQ(Health(out), 5000);
  EXPECT_EQ(Health(sleeper), 5000);
  EXPECT_EQ(Health(hull), hullHealth);
}

}  // namespace
}  // namespace starward::test

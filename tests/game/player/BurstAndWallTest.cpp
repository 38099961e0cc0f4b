// The splitter's one-off burst (ShootBurst) and the wall gun (WallShoot): where their bullets
// leave from, which way they fly, what they carry, and what bad wall data does.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/math/MathHelpers.h"
#include "game/player/BulletMove.h"
#include "game/player/ShootBurst.h"
#include "game/player/WallShoot.h"
#include "tests/game/player/WeaponFixture.h"

namespace starward {
namespace {

using sw::Entity;
using sw::Vec3;
using testing::MakeProfile;
using testing::SetField;
using testing::WeaponLevel;

// Folds angles above 180 down by 360, so a bullet turned 15 degrees to the left, read as 345,
// compares as -15. Exactly 180 stays 180.
float Yaw(const Entity& e) {
  float y = sw::eulerAnglesOf(e.Rotation()).y;
  return y > 180 ? y - 360 : y;
}

// Puts the gun off the origin, so a bullet left at a default position can't pass for one fired
// from it. The fields are set between BuildEntity and Realize, so the component already has its
// profile and template when it goes live.
ShootBurst& AddBurst(WeaponLevel& level, std::shared_ptr<ShootProfile> profile, Entity& bullet,
                     float yaw = 0) {
  Entity& e = level.world.BuildEntity("Split", nullptr, &level.world.ActiveScene());
  e.SetPosition({2, 0, 5});
  e.SetRotation(sw::eulerRotation(0, yaw, 0));
  auto* burst = e.AddComponent<ShootBurst>();
  SetField(*burst, "shootProfile", std::move(profile));
  SetField(*burst, "bulletTemplate", sw::Ref<Entity>(&bullet));
  Entity* roots[] = {&e};
  level.world.Realize(roots);
  return *burst;
}

// The fan is symmetric about the gun's heading: shot i of n turns by (i - (n - 1) / 2) * 30
// degrees. Four shots at heading 90 give 90 - 45 = 45, then 75, 105 and 135. Unlike AutoShoot's
// fan, a single bullet gets no half spread.
TEST(ShootBurstTest, AFanCentredOnTheHeadingLeavesAtOnceWithTheProfilesDamageAndSpeed) {
  struct Case {
    int amount;
    float yaw;
    std::vector<float> yaws;
  } cases[] = {
      {1, 0, {0}},
      {2, 0, {-15, 15}},
      {3, 180, {150, 180, -150}},  // facing down the screen, as an enemy does
      {4, 90, {45, 75, 105, 135}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.amount);
    WeaponLevel level;
    Entity& bullet = level.AddBulletTemplate("Shard", 8);
    level.BuildPool();
    ShootBurst& burst = AddBurst(level, MakeProfile(0, 0, 30, c.amount, 2.5f, 6, 4), bullet, c.yaw);
    burst.Fire();
    // No frame runs between Fire and this check, so the bullets must be out by the time Fire
    // returns.
    ASSERT_EQ(level.shots.size(), c.yaws.size());
    for (size_t i = 0; i < c.yaws.size(); ++i) {
      const Entity& shot = *level.shots[i].bullet;
      // The remainder compares directions rather than numbers: a yaw read as -179.9999 against an
      // expected 180 differs by almost 360, which folds to nearly 0.
      EXPECT_NEAR(std::remainder(Yaw(shot) - c.yaws[i], 360.0f), 0, 1e-3f) << "shot " << i;
      EXPECT_EQ(shot.Name(), "2.5");
      EXPECT_EQ(shot.Position(), (Vec3{2, 0, 5}));
      EXPECT_FLOAT_EQ(shot.GetComponent<BulletMove>()->speed, 6);
    }
  }
}

TEST(ShootBurstTest, ItFiresOnlyWhenAskedAndItsBulletsGoBackAfterTheirLifetime) {
  WeaponLevel level;
  Entity& bullet = level.AddBulletTemplate("Shard", 8);
  level.BuildPool();
  ShootBurst& burst = AddBurst(level, MakeProfile(0, 0, 30, 3, 1, 6, 0.5f), bullet);
  // Forty frames of 1/64 s with both waits at zero: a gun that fired by itself would have done so
  // long before.
  level.Run(40);
  EXPECT_TRUE(level.shots.empty());
  burst.Fire();
  ASSERT_EQ(level.shots.size(), 3u);
  // RunTo takes an absolute time, hence the offset from now. The two checks fall about 0.4 s and
  // 0.6 s after the burst, either side of the 0.5 s lifetime.
  level.RunTo(level.world.Time().time + 0.4);
  EXPECT_TRUE(level.shots[0].bullet->ActiveSelf());
  level.RunTo(level.world.Time().time + 0.2);
  for (const auto& s : level.shots) EXPECT_FALSE(s.bullet->ActiveSelf());
}

// Three bullets are asked of a pool of two: the third is dropped without a throw. A missing
// profile, in contrast, throws straight to the caller of Fire.
TEST(ShootBurstTest, ADryPoolSkipsTheRestAndNoProfileIsAnError) {
  WeaponLevel level;
  Entity& bullet = level.AddBulletTemplate("Shard", 2);
  level.BuildPool();
  ShootBurst& burst = AddBurst(level, MakeProfile(0, 0, 30, 3, 1, 6, 4), bullet);
  EXPECT_NO_THROW(burst.Fire());
  EXPECT_EQ(level.shots.size(), 2u);

  ShootBurst& bare = AddBurst(level, nullptr, bullet);
  EXPECT_THROW(bare.Fire(), sw::EngineError);
}

// The profile's amount is the number of slots in the row and its interval the time between walls;
// gapSteps lists the slot at which each wall's gap starts.
WallShoot& BuildWall(WeaponLevel& level, std::shared_ptr<ShootProfile> profile, Entity& bullet,
                     float spacing, int gapWidth, std::vector<int32_t> gapSteps, float yaw = 0) {
  Entity& e = level.world.BuildEntity("Wall", nullptr, &level.world.ActiveScene());
  e.SetRotation(sw::eulerRotation(0, yaw, 0));
  auto* wall = e.AddComponent<WallShoot>();
  SetField(*wall, "shootProfile", std::move(profile));
  SetField(*wall, "bulletTemplate", sw::Ref<Entity>(&bullet));
  SetField(*wall, "spacing", spacing);
  SetField(*wall, "gapWidth", static_cast<int32_t>(gapWidth));
  SetField(*wall, "gapSteps", std::move(gapSteps));
  Entity* roots[] = {&e};
  level.world.Realize(roots);
  return *wall;
}

// The x of every shot fired at `time` (to the frame), sorted.
std::vector<float> WallAt(const WeaponLevel& level, double time) {
  std::vector<float> xs;
  for (const auto& s : level.shots)
    if (std::fabs(s.time - time) < 1e-6) xs.push_back(s.bullet->Position().x);
  // Sorted by world x, the result does not depend on the order in which the slots fire.
  std::sort(xs.begin(), xs.end());
  return xs;
}

// Slots 0 to 4 lie at x -4, -2, 0, 2 and 4. A start of 3 with a width of 2 drops slots 3 and 4,
// leaving -4, -2 and 0.
TEST(WallShootTest, EachWallLeavesItsGapWhereTheListSaysInTurn) {
  WeaponLevel level;
  Entity& bullet = level.AddBulletTemplate("Ball", 64);
  level.BuildPool();
  // Five slots two apart (x -4 to 4), a gap of two, starting at slot 0, then 3, then 1.
  BuildWall(level, MakeProfile(0, 0.5f, 0, 5, 1, 3, 20), bullet, 2, 2, {0, 3, 1});
  level.RunTo(0.45);
  EXPECT_TRUE(level.shots.empty()) << "the first wall waits one interval";
  level.RunTo(2.01);
  // Positions are read only after all four walls have left. That works because the bullets fly
  // along Z and keep their x, and because twelve shots from a pool of 64, each living 20 s, reuse
  // no copy.
  EXPECT_EQ(WallAt(level, 0.5), (std::vector<float>{0, 2, 4}));
  EXPECT_EQ(WallAt(level, 1.0), (std::vector<float>{-4, -2, 0}));
  EXPECT_EQ(WallAt(level, 1.5), (std::vector<float>{-4, 2, 4}));
  EXPECT_EQ(WallAt(level, 2.0), (std::vector<float>{0, 2, 4})) << "the list starts over";
  for (const auto& s : level.shots) {
    EXPECT_NEAR(Distance(s.bullet->Forward(), {0, 0, 1}), 0, 1e-6f);
    EXPECT_FLOAT_EQ(s.bullet->GetComponent<BulletMove>()->speed, 3);
  }
}

TEST(WallShootTest, ATurnedGunCountsItsSlotsFromItsOwnLeftAndFiresAlongItsHeading) {
  WeaponLevel level;
  Entity& bullet = level.AddBulletTemplate("Ball", 16);
  level.BuildPool();
  // Facing down the screen, its own -X is the world's +X: gap at slot 0 opens at x = +4.
  BuildWall(level, MakeProfile(0, 0.5f, 0, 5, 1, 3, 20), bullet, 2, 1, {0}, 180);
  level.RunTo(0.51);
  std::vector<float> xs = WallAt(level, 0.5);
  ASSERT_EQ(xs.size(), 4u);
  // The half turn goes through a rotation, so these positions are compared with a tolerance, not
  // exactly as in the unturned test.
  EXPECT_NEAR(xs.front(), -4, 1e-5f);
  EXPECT_NEAR(xs.back(), 2, 1e-5f);
  for (const auto& s : level.shots) EXPECT_NEAR(s.bullet->Forward().z, -1, 1e-5f);
}

// A start is valid only if start + gapWidth stays within the row: 4 + 2 is past 5 slots, while 3 +
// 2 just fits. One bad start refuses the whole list, even with a good 0 before it.
TEST(WallShootTest, AWallThatLeavesNoGapOrNoRoomIsRefusedAndFiresNothing) {
  struct Case {
    const char* what;
    int slots;
    int gapWidth;
    std::vector<int32_t> steps;
  } cases[] = {
      {"no gap", 5, 0, {0}},
      {"a gap as wide as the row", 5, 5, {0}},
      {"a start past the end", 5, 2, {0, 4}},
      {"a negative start", 5, 2, {-1}},
      {"no starts", 5, 2, {}},
      {"no slots", 0, 1, {0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WeaponLevel level;
    Entity& bullet = level.AddBulletTemplate("Ball", 16);
    level.BuildPool();
    BuildWall(level, MakeProfile(0, 0.5f, 0, c.slots, 1, 3, 20), bullet, 2, c.gapWidth, c.steps);
    // Long enough for several walls at 0.5 s apart, so the single error below also shows that the
    // refusal is not repeated for each wall.
    level.RunTo(2);
    EXPECT_TRUE(level.shots.empty());
    EXPECT_EQ(level.Errors().size(), 1u);
  }
}

}  // namespace
}  // namespace starward

#include "game/player/AutoShoot.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/math/MathHelpers.h"
#include "engine/physics/BoxCollider.h"
#include "game/player/BulletMove.h"
#include "tests/game/player/WeaponFixture.h"

namespace starward {
namespace {

using sw::Entity;
using sw::Vec3;
using testing::MakeProfile;
using testing::WeaponLevel;

float Yaw(const Entity& e) {
  float y = sw::eulerAnglesOf(e.Rotation()).y;
  return y > 180 ? y - 360 : y;
}

std::vector<double> Times(const WeaponLevel& level) {
  std::vector<double> out;
  for (const auto& s : level.shots) out.push_back(s.time);
  return out;
}

TEST(AutoShootTest, FanAnglesLeanTowardsPlusXAsTheTableGives) {
  struct Case {
    int amount;
    std::vector<float> units;  // angles in units of spread, in shot order
  } cases[] = {
      {1, {0.5f}},
      {2, {-0.5f, 0.5f}},
      {3, {-7.0f / 6, -1.0f / 6, 5.0f / 6}},
      {4, {-1.75f, -0.75f, 0.25f, 1.25f}},
      {5, {-2.3f, -1.3f, -0.3f, 0.7f, 1.7f}},
  };
  constexpr float kSpread = 12;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.amount);
    WeaponLevel level;
    Entity& bullet = level.AddBulletTemplate("Bullet", 8);
    level.BuildPool();
    level.AddGun("Gun", MakeProfile(0, 10, kSpread, c.amount), bullet);
    level.Run(1);  // a fireRate of 0 waits zero seconds: the fan leaves in the next frame
    ASSERT_EQ(level.shots.size(), c.units.size());
    for (size_t i = 0; i < c.units.size(); ++i) {
      const float angle = c.units[i] * kSpread;
      EXPECT_NEAR(Yaw(*level.shots[i].bullet), angle, 1e-3f) << "shot " << i;
      // A positive angle turns the bullet's forward from +Z towards +X.
      const float rad = angle * 3.14159265f / 180;
      const Vec3 forward = level.shots[i].bullet->Forward();
      EXPECT_NEAR(forward.x, std::sin(rad), 1e-5f);
      EXPECT_NEAR(forward.z, std::cos(rad), 1e-5f);
    }
  }

  // Without spread every bullet flies along the fire point's heading.
  WeaponLevel level;
  Entity& bullet = level.AddBulletTemplate("Bullet", 8);
  level.BuildPool();
  level.AddGun("Gun", MakeProfile(0, 10, 0, 4), bullet);
  level.Run(1);
  ASSERT_EQ(level.shots.size(), 4u);
  for (const auto& s : level.shots) EXPECT_NEAR(Distance(s.bullet->Forward(), {0, 0, 1}), 0, 1e-6f);
}

TEST(AutoShootTest, BulletsLeaveFromTheFirePointWithItsRollDropped) {
  WeaponLevel level;
  Entity& bullet = level.AddBulletTemplate("Bullet", 4);
  level.BuildPool();
  Entity& ship = level.world.CreateEntity("Ship");
  ship.SetPosition({3, 1, -2});
  Entity& muzzle = level.world.CreateEntity("Muzzle", &ship);
  muzzle.SetLocalPosition({0, 0, 1});
  ship.SetRotation(sw::eulerRotation(20, 40, 30));  // banked by 30 degrees
  level.AddGun("Gun", MakeProfile(0, 10, 10, 1), bullet, &muzzle);
  level.Run(1);

  ASSERT_EQ(level.shots.size(), 1u);
  const Entity& shot = *level.shots[0].bullet;
  EXPECT_NEAR(Distance(shot.Position(), muzzle.Position()), 0, 1e-5f);
  // Pitch and heading of the muzzle, no roll, then the one-bullet fan's half spread about up.
  const sw::Quat expected = sw::eulerRotation(20, 40, 0) * sw::Quat::AngleAxis(5, Vec3::Up());
  EXPECT_NEAR(Distance(shot.Forward(), expected * Vec3::Forward()), 0, 1e-5f);
  EXPECT_NEAR(Distance(shot.Up(), expected * Vec3::Up()), 0, 1e-5f);
}

TEST(AutoShootTest, BurstTiming) {
  struct Case {
    const char* name;
    float fireRate, interval;
    int amount;
    std::vector<double> times;  // of the shots within the first 1.3 s
  } cases[] = {
      // fireRate before the first burst and after each shot; fireRate + interval between bursts.
      {"one shot after another", 0.125f, 0.5f, 3, {0.125, 0.25, 0.375, 1.0, 1.125, 1.25}},
      // The whole fan in one frame, the first the frame after enable, bursts interval apart.
      {"fans", 0, 0.5f, 2, {1.0 / 64, 1.0 / 64, 33.0 / 64, 33.0 / 64, 65.0 / 64, 65.0 / 64}},
      // A negative fireRate waits like zero and never between shots.
      {"negative fireRate", -1, 0.625f, 1, {1.0 / 64, 41.0 / 64, 81.0 / 64}},
      {"nothing to fire", 0.125f, 0.25f, 0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WeaponLevel level;
    Entity& bullet = level.AddBulletTemplate("Bullet", 8);
    level.BuildPool();
    level.AddGun("Gun", MakeProfile(c.fireRate, c.interval, 10, c.amount), bullet);
    level.RunTo(1.3);
    EXPECT_EQ(Times(level), c.times);
    EXPECT_TRUE(level.Errors().empty());
  }
}

TEST(AutoShootTest, AnEnableStartsAFreshRoutineFromItsFirstWait) {
  WeaponLevel level;
  Entity& bullet = level.AddBulletTemplate("Bullet", 8);
  level.BuildPool();
  AutoShoot& gun = level.AddGun("Gun", MakeProfile(0.125f, 0.5f, 10, 3), bullet);
  level.RunTo(0.3);  // two shots of the burst gone
  gun.GetEntity().SetActive(false);
  level.RunTo(1.0);
  EXPECT_EQ(level.shots.size(), 2u);
  gun.GetEntity().SetActive(true);
  level.RunTo(1.3);
  ASSERT_EQ(Times(level), (std::vector<double>{0.125, 0.25, 1.125, 1.25}));
  // Shot 0 of a new burst, not shot 2 of the interrupted one.
  EXPECT_NEAR(Yaw(*level.shots[2].bullet), -7.0f / 6 * 10, 1e-3f);
}

TEST(AutoShootTest, EachShotNamesArmsAndSchedulesItsBullet) {
  WeaponLevel level;
  Entity& bullet = level.AddBulletTemplate("Bullet", 8);
  level.BuildPool();
  level.AddGun("Ten", MakeProfile(0, 10, 0, 1, 10, 7, 0.5f), bullet);
  level.AddGun("Half", MakeProfile(0, 10, 0, 1, 12.5f, 3, 0), bullet);
  level.Run(1);

  ASSERT_EQ(level.shots.size(), 2u);
  const Entity& ten = *level.shots[0].bullet;
  const Entity& half = *level.shots[1].bullet;
  EXPECT_EQ(ten.Name(), "10");
  EXPECT_EQ(half.Name(), "12.5");
  EXPECT_EQ(ten.GetComponent<BulletMove>()->speed, 7);
  EXPECT_EQ(half.GetComponent<BulletMove>()->speed, 3);
  // A lifetime of 0 hands the bullet back within the shot: it never flies.
  EXPECT_FALSE(half.ActiveSelf());
  EXPECT_TRUE(ten.ActiveSelf());
  level.RunTo(0.45);
  EXPECT_TRUE(ten.ActiveSelf());
  EXPECT_GT(ten.Position().z, 2.5f);  // flying at 7 units/s along +Z
  level.RunTo(0.6);
  EXPECT_FALSE(ten.ActiveSelf());
}

TEST(AutoShootTest, EdgeVolumesReturnAtOnceAndTheTimedReturnStillFallsDue) {
  WeaponLevel level;
  Entity& bullet = level.AddBulletTemplate("Bullet", 1);  // one copy, handed out again and again
  level.BuildPool();
  auto volume = [&](const char* name, const char* tag, float z) -> Entity& {
    Entity& e = level.world.CreateEntity(name);
    e.SetTag(tag);
    e.SetPosition({0, 0, z});
    e.AddComponent<sw::BoxCollider>()->isTrigger = true;
    return e;
  };
  volume("Enemy", "Untagged", 5);  // any other collider is no business of the bullet's
  Entity& edge = volume("Edge", "Deactivator", 9);
  // Shots at 1/64 s, 2 + 1/64 s, ...; each bullet lives 3 s.
  level.AddGun("Gun", MakeProfile(0, 2, 0, 1, 1, 10, 3), bullet);

  level.RunTo(0.8);
  Entity& copy = *level.shots.at(0).bullet;
  EXPECT_TRUE(copy.ActiveSelf());  // passed the untagged volume at z 5
  level.RunTo(1.0);
  EXPECT_FALSE(copy.ActiveSelf());  // reached the edge at about 0.86 s
  edge.SetActive(false);

  level.RunTo(2.9);
  ASSERT_EQ(level.shots.size(), 2u);
  EXPECT_EQ(level.shots[1].bullet, &copy);
  EXPECT_TRUE(copy.ActiveSelf());
  // The first shot's return, due at 3 + 1/64 s, ends the second flight long before its own.
  level.RunTo(3.1);
  EXPECT_FALSE(copy.ActiveSelf());
  EXPECT_TRUE(level.Errors().empty());
}

TEST(AutoShootTest, AnExhaustedPoolSkipsShotsAndTheGunFiresOn) {
  WeaponLevel level;
  Entity& bullet = level.AddBulletTemplate("Bullet", 2);
  level.BuildPool();
  // Three bullets per fan from a pool of two; each lives 1 s, fans leave 2 s apart.
  level.AddGun("Gun", MakeProfile(0, 2, 10, 3, 1, 0, 1), bullet);
  level.Run(1);
  EXPECT_EQ(level.shots.size(), 2u);
  level.RunTo(2.1);
  EXPECT_EQ(level.shots.size(), 4u);
  EXPECT_TRUE(level.Errors().empty());
}

TEST(AutoShootTest, SwitchProfileLeavesTheWaitsAndTheSpreadTotalAlone) {
  WeaponLevel level;
  Entity& bullet = level.AddBulletTemplate("Bullet", 16);
  level.BuildPool();
  AutoShoot& gun = level.AddGun("Gun", MakeProfile(0, 0.5f, 10, 2, 1, 5), bullet);
  level.Run(1);
  ASSERT_EQ(level.shots.size(), 2u);
  EXPECT_FLOAT_EQ(gun.totalSpread, 20);

  // From the next shot: three bullets of 7 damage at speed 9, and shots a wait apart because the
  // new fireRate is above 0 - but that wait is still the old zero-second one, so one per frame.
  gun.SwitchProfile(MakeProfile(0.375f, 0.125f, 20, 3, 7, 9));
  EXPECT_FLOAT_EQ(gun.totalSpread, 20);
  level.RunTo(0.6);
  ASSERT_EQ(level.shots.size(), 5u);
  EXPECT_EQ(Times(level),
            (std::vector<double>{1.0 / 64, 1.0 / 64, 33.0 / 64, 34.0 / 64, 35.0 / 64}));
  // The old total of 20 with the new spread and amount: 20 i / 3 - (10 - 20 / 3).
  const float expected[] = {-10.0f / 3, 10.0f / 3, 10};
  for (int i = 0; i < 3; ++i) {
    const Entity& shot = *level.shots[2 + i].bullet;
    EXPECT_NEAR(Yaw(shot), expected[i], 1e-3f);
    EXPECT_EQ(shot.Name(), "7");
    EXPECT_EQ(shot.GetComponent<BulletMove>()->speed, 9);
  }
  // The burst still ends with the old half-second interval.
  level.RunTo(1.1);
  EXPECT_EQ(level.shots.at(5).time, 36.0 / 64 + 0.5);

  // Refreshed, the new waits and total take over from the next wait on.
  gun.SetIntervalValue();
  EXPECT_FLOAT_EQ(gun.totalSpread, 60);
}

TEST(AutoShootTest, AMisconfiguredGunReportsAndStops) {
  WeaponLevel level;
  Entity& bare = level.world.BuildTemplate("Bare");  // no BulletMove
  bare.AddComponent<testing::ShotRecorder>();
  level.AddPoolItem(bare, 2);
  Entity& bodiless = level.world.BuildTemplate("Bodiless");  // a BulletMove, no RigidBody
  bodiless.AddComponent<BulletMove>();
  level.AddPoolItem(bodiless, 2);
  Entity& bullet = level.AddBulletTemplate("Bullet", 2);
  level.BuildPool();
  level.AddGun("NoProfile", nullptr, bullet);
  level.AddGun("NoMove", MakeProfile(0, 0.25f, 0, 1, 1, 0, 0.5f), bare);
  level.AddGun("NoBody", MakeProfile(0, 10, 0, 1, 1, 5, 10), bodiless);
  level.RunTo(1.5);

  // One line each, not one per shot or physics step. The gun without a profile never fires; the
  // one without a BulletMove stops after its first shot, whose bullet still goes back to the
  // pool on time; the bullet without a body stays where it was fired.
  EXPECT_EQ(level.Errors(),
            (std::vector<std::string>{
                "Error in AutoShoot.OnEnable on 'NoProfile': the gun has no shootProfile",
                "Error in AutoShoot.routine on 'NoMove': bullet template 'Bare' has no BulletMove",
                "Error in BulletMove.OnStart on 'Pool Group/Bodiless Group/1': the bullet has no "
                "RigidBody; it cannot fly",
            }));
  ASSERT_EQ(level.shots.size(), 1u);
  EXPECT_FALSE(level.shots[0].bullet->ActiveSelf());
}

}  // namespace
}  // namespace starward

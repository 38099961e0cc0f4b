// The weapons' example scenes, loaded from their files as the runner loads them:
//   tests/scenes/player/GunBursts.json      a banked gun firing fans of three (FanBlaster) from
//                                           a pool, towards the screen's top edge volume
//   tests/scenes/player/MissileHoming.json  the ship's missile launcher, upgraded from the stats
//                                           store to HomingMissile, with two enemies (the
//                                           nearer one with health) and an untagged wreck in
//                                           front of it
// The profiles are data assets in tests/scenes/data.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "engine/core/World.h"
#include "engine/diagnostics/ClickTarget.h"
#include "engine/io/Files.h"
#include "engine/math/MathHelpers.h"
#include "engine/scene/EngineTypes.h"
#include "engine/scene/Registry.h"
#include "engine/scene/SceneManager.h"
#include "game/level/HealthSystem.h"
#include "game/level/LevelTypes.h"
#include "game/player/AutoShoot.h"
#include "game/player/MissileMove.h"
#include "game/player/PlayerTypes.h"
#include "game/pool/PoolTypes.h"
#include "game/progress/ProgressTypes.h"
#include "tests/support/WorldFixture.h"

namespace starward {
namespace {

using sw::Entity;
using sw::Vec3;

constexpr float kFrame = 1.0f / 50;  // one physics step per frame

void RegisterForWeaponScenes(sw::Registry& r) {
  sw::RegisterEngineTypes(r);
  RegisterProgressTypes(r);
  RegisterPoolTypes(r);
  RegisterLevelTypes(r);
  RegisterPlayerTypes(r);
}

float Yaw(const Entity& e) {
  float y = sw::eulerAnglesOf(e.Rotation()).y;
  return y > 180 ? y - 360 : y;
}

class WeaponScenes : public ::testing::Test {
 protected:
  WeaponScenes() : scenes(world, STARWARD_TEST_DIR "/scenes", sw::Registry::Instance()) {
    // The stats store of the missile scene reads the save file at its start: there is none here.
    dir = std::filesystem::temp_directory_path() /
          ("starward-weapon-scenes-" +
           std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    sw::SetDataDirectory(dir);
    sw::test::QuietLog(world);
    RegisterForWeaponScenes(sw::Registry::Instance());
  }
  ~WeaponScenes() override { std::filesystem::remove_all(dir); }

  void Load(const std::string& name) {
    scenes.LoadScene(STARWARD_TEST_DIR "/scenes/player/" + name + ".json");
  }
  /// One frame; returns the pooled copies under `group` that went active in it.
  std::vector<Entity*> Frame(const std::string& group) {
    std::vector<Entity*> fired;
    Entity& copies = *world.FindByPath("Pool Group/" + group);
    std::vector<bool> before;
    for (size_t i = 0; i < copies.ChildCount(); ++i)
      before.push_back(copies.Child(i)->ActiveSelf());
    scenes.Poll();
    world.Tick(kFrame);
    for (size_t i = 0; i < copies.ChildCount(); ++i)
      if (copies.Child(i)->ActiveSelf() && !before[i]) fired.push_back(copies.Child(i));
    return fired;
  }
  std::vector<std::string> Errors() {
    std::vector<std::string> out;
    for (const std::string& line : world.GetLog().Captured())
      if (line.rfind("Error", 0) == 0) out.push_back(line);
    return out;
  }

  std::filesystem::path dir;
  sw::World world;
  sw::SceneManager scenes;
};

TEST_F(WeaponScenes, AGunFiresFlatFansOfThreeEveryHalfSecondAndTheEdgeTakesThemBack) {
  Load("GunBursts");
  std::map<uint64_t, std::vector<Entity*>> bursts;  // by frame
  std::map<Entity*, uint64_t> firedAt;
  size_t mostInFlight = 0;
  for (uint64_t f = 0; f < 150; ++f) {  // 3 s
    std::vector<Entity*> fired = Frame("Bullet Group");
    if (!fired.empty()) bursts[f] = fired;
    for (Entity* b : fired) firedAt[b] = f;

    size_t inFlight = 0;
    Entity& copies = *world.FindByPath("Pool Group/Bullet Group");
    for (size_t i = 0; i < copies.ChildCount(); ++i) {
      const Entity& b = *copies.Child(i);
      if (!b.ActiveSelf()) continue;
      ++inFlight;
      // The gun is banked by 25 degrees; its fans still stay in the plane of flight.
      EXPECT_NEAR(b.Position().y, 0, 1e-4f);
      EXPECT_LT(b.Position().z, 14);
    }
    mostInFlight = std::max(mostInFlight, inFlight);
  }

  // Bursts in frames 0, 25, 50, ...: the first the frame after the load, then every 0.5 s.
  std::vector<uint64_t> frames;
  for (const auto& [f, fired] : bursts) frames.push_back(f);
  EXPECT_EQ(frames, (std::vector<uint64_t>{0, 25, 50, 75, 100, 125}));
  for (const auto& [f, fired] : bursts) {
    ASSERT_EQ(fired.size(), 3u);
    std::vector<float> yaws;
    for (Entity* b : fired) {
      EXPECT_EQ(b->Name(), "2.5");
      yaws.push_back(Yaw(*b));
    }
    std::sort(yaws.begin(), yaws.end());
    EXPECT_NEAR(yaws[0], -35.0f / 3, 1e-3f);
    EXPECT_NEAR(yaws[1], -5.0f / 3, 1e-3f);
    EXPECT_NEAR(yaws[2], 25.0f / 3, 1e-3f);
  }
  // The edge at z 13.5 takes each fan back after about 0.6 s, long before its 2 s lifetime, so
  // no more than two fans are ever in flight.
  EXPECT_EQ(mostInFlight, 6u);
  EXPECT_TRUE(Errors().empty());
}

TEST_F(WeaponScenes, AClickListSwitchesTheGunsProfileToANamedAsset) {
  Load("GunSwitch");
  auto& gun = *world.FindByPath("Gun")->GetComponent<AutoShoot>();
  EXPECT_EQ(*scenes.DataAssetName(gun.Profile().get()), "FanBlaster");
  world.FindByPath("Switch")->GetComponent<sw::ClickTarget>()->Click();
  EXPECT_EQ(*scenes.DataAssetName(gun.Profile().get()), "SlowMissile");
  EXPECT_FLOAT_EQ(gun.Profile()->interval, 5);
}

TEST_F(WeaponScenes, TheUpgradedMissileTurnsOntoTheNearestEnemy) {
  Load("MissileHoming");
  const Entity& nearEnemy = *world.FindByPath("Near Enemy");
  const Entity& farEnemy = *world.FindByPath("Far Enemy");
  Entity* missile = nullptr;
  float closest = 1e9f, closestToFar = 1e9f;
  for (int f = 0; f < 75; ++f) {  // 1.5 s
    std::vector<Entity*> fired = Frame("Missile Group");
    if (!fired.empty()) {
      ASSERT_EQ(missile, nullptr);
      missile = fired[0];
    }
    if (missile && missile->ActiveSelf()) {
      closest = std::min(closest, Distance(missile->Position(), nearEnemy.Position()));
      closestToFar = std::min(closestToFar, Distance(missile->Position(), farEnemy.Position()));
    }
  }
  // The scene's slow profile only set the first wait; the shot is the upgrade's.
  ASSERT_NE(missile, nullptr);
  EXPECT_EQ(missile->Name(), "5");
  EXPECT_EQ(missile->GetComponent<MissileMove>()->speed, 8);
  EXPECT_EQ(missile->GetComponent<MissileMove>()->Target(), &nearEnemy);
  // Fired straight ahead, it bent left onto the enemy at (-3, 0, 4), never coming near the one
  // twice as far, and struck it: the enemy read 5 damage from its name and took it out of play
  // long before its 3 s lifetime.
  EXPECT_LT(closest, 1.0f);
  EXPECT_GT(closestToFar, 6.0f);
  EXPECT_FALSE(missile->ActiveSelf());
  EXPECT_FLOAT_EQ(nearEnemy.GetComponent<HealthSystem>()->CurrentHealth(), 7);
  EXPECT_TRUE(Errors().empty());
}

}  // namespace
}  // namespace starward

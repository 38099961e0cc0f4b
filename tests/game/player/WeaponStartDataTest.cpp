/*
 * Checks how a ship's gun takes its shooting profile from the stats store when a level starts.
 * Each test sets up a store, then a ship whose gun holds the scene's profile, lets frames run, and
 * reads back the profile, the recorded shots or the logged errors. The save directory is a global
 * setting, so the fixture points it at an empty one before a store exists and removes it
 * afterwards.
 */
#include "game/player/WeaponStartData.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/io/Files.h"
#include "game/progress/StatsManager.h"
#include "tests/game/player/WeaponFixture.h"

namespace starward {
namespace {

using testing::MakeProfile;
using testing::WeaponLevel;

class WeaponStartDataTest : public ::testing::Test {
 protected:
  WeaponStartDataTest() {
    // The store reads the save file at its start; an empty directory holds none.
    dir = std::filesystem::temp_directory_path() /
          ("starward-weapons-" +
           std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    // Clears what an interrupted earlier run may have left, since the store would read a save file
    // found here.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    sw::SetDataDirectory(dir);
  }
  ~WeaponStartDataTest() override { std::filesystem::remove_all(dir); }

  /// A store at "Blaster" level 2 and "Missile" level 1, unless `stats` says otherwise.
  StatsManager& MakeStore(WeaponLevel& level, std::vector<StatsUpgradeInfo> stats) {
    auto* store = level.world.CreateEntity("Stats").AddComponent<StatsManager>();
    store->stats = std::move(stats);
    store->blasterUpgradeList = {blaster1, blaster2};
    store->missileUpgradeList = {missile1};
    return *store;
  }
  /// The ship: a gun with the scene's profile and the component that upgrades it.
  AutoShoot& MakeShip(WeaponLevel& level, const std::string& statName) {
    sw::Entity& bullet = level.AddBulletTemplate("Bullet", 16);
    level.BuildPool();
    // Built but not realized, so that WeaponStartData is attached and its fields are set before
    // either component starts. Realizing the gun first would enable it without its upgrade
    // component.
    AutoShoot& gun = level.BuildGun("Ship", sceneProfile, bullet);
    auto* weapon = gun.GetEntity().AddComponent<WeaponStartData>();
    weapon->autoShootComponent = &gun;
    weapon->weaponStatName = statName;
    sw::Entity* roots[] = {&gun.GetEntity()};
    level.world.Realize(roots);
    return gun;
  }

  std::filesystem::path dir;
  std::shared_ptr<ShootProfile> sceneProfile = MakeProfile(0.25f, 1, 0, 1);
  std::shared_ptr<ShootProfile> blaster1 = MakeProfile(0, 0.5f, 0, 1);
  std::shared_ptr<ShootProfile> blaster2 = MakeProfile(0, 0.125f, 0, 2, 5);
  std::shared_ptr<ShootProfile> missile1 = MakeProfile(0, 0.5f, 0, 3);
  // Levels count from 1, so "Blaster" at 2 selects the second entry of its list, blaster2.
  std::vector<StatsUpgradeInfo> levels = {{"Blaster", 2, std::nullopt},
                                          {"Missile", 1, std::nullopt}};
};

TEST_F(WeaponStartDataTest, TheStatisticsUpgradeLevelChoosesTheProfile) {
  struct Case {
    const char* statName;
    std::shared_ptr<ShootProfile> expected;
  } cases[] = {
      {"Blaster", blaster2},     {"Missile", missile1},
      {"blaster", sceneProfile},  // exact and case-sensitive
      {"Laser", sceneProfile},   {"", sceneProfile},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.statName);
    WeaponLevel level;
    MakeStore(level, levels);
    AutoShoot& gun = MakeShip(level, c.statName);
    // One frame is enough for OnStart to have replaced the profile; the gun's first shot is not
    // due until 0.25 s.
    level.Run(1);
    EXPECT_EQ(gun.Profile(), c.expected);
    EXPECT_TRUE(level.Errors().empty());
  }
}

TEST_F(WeaponStartDataTest, TheFirstWaitIsTheScenesAndEverythingAfterItTheUpgrades) {
  WeaponLevel level;
  MakeStore(level, levels);
  AutoShoot& gun = MakeShip(level, "Blaster");
  level.RunTo(0.6);
  // Enable waited the scene's 0.25 s; then fans of two, 0.125 s apart, named by their damage.
  std::vector<double> times;
  for (const auto& s : level.shots) times.push_back(s.time);
  // The first wait is the scene's fireRate, 0.25, not its interval of 1; after that blaster2's
  // interval of 0.125 applies. The run ends at 0.609375, before the fan due at 0.625, which leaves
  // three fans of two. Comparing doubles exactly works because frames of 1/64 s add up without
  // rounding.
  EXPECT_EQ(times, (std::vector<double>{0.25, 0.25, 0.375, 0.375, 0.5, 0.5}));
  EXPECT_EQ(level.shots[0].bullet->Name(), "5");
  EXPECT_FLOAT_EQ(gun.totalSpread, 0);
}

TEST_F(WeaponStartDataTest, AStoreWithoutTheProfileLeavesTheScenesGunFiring) {
  WeaponLevel level;
  MakeStore(level, {{"Blaster", 1, std::nullopt}});  // no "Missile" entry
  AutoShoot& gun = MakeShip(level, "Missile");
  // The run ends at 0.3125 s, after the scene's first shot at 0.25 and well before its 1 s
  // interval allows another, so one shot is expected.
  level.RunTo(0.3);
  EXPECT_EQ(gun.Profile(), sceneProfile);
  EXPECT_EQ(level.shots.size(), 1u);
  EXPECT_EQ(level.Errors(),
            (std::vector<std::string>{"Error in WeaponStartData.OnStart on 'Ship': the stats store "
                                      "has no \"Missile\" profile for the current upgrade level"}));
}

}  // namespace
}  // namespace starward

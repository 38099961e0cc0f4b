// Every level scene shipped under assets/scenes runs on its own, as the level select would
// start it: ten seconds headless with a finger held on the screen (so the game runs at full
// speed, not in bullet time), with no handler failure in the log, the level still running,
// the ship alive and the singletons it brings (stats store, scene loader) kept as survivors.
// The level rig that every level file copies ends a level once, by whichever comes first.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/io/Files.h"
#include "game/progress/SaveData.h"
#include "game/progress/SaveDataCodec.h"
#include "tests/support/HeadlessRun.h"

namespace starward::test {
namespace {

namespace fs = std::filesystem;

std::vector<std::string> ShippedLevels() {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(fs::path(STARWARD_ASSETS_DIR) / "scenes")) {
    const std::string stem = entry.path().stem().string();
    // The endless mode is a level rig too, and must run as cleanly.
    if (entry.path().extension() == ".json" && (stem.rfind("Level", 0) == 0 || stem == "Endless"))
      names.push_back(stem);
  }
  std::sort(names.begin(), names.end());
  return names;
}

TEST(ShippedLevels, BothWorldsAreShipped) {
  const std::vector<std::string> levels = ShippedLevels();
  for (int n = 1; n <= 16; ++n)
    EXPECT_NE(std::find(levels.begin(), levels.end(), "Level" + std::to_string(n)), levels.end())
        << "Level" << n;
}

class ShippedLevel : public ::testing::TestWithParam<std::string> {};

TEST_P(ShippedLevel, RunsTenSecondsAloneWithoutAnError) {
  TempDir dir("starward-shipped-");
  fs::create_directories(dir.Path() / "data");
  const HeadlessRun r = RunHeadless(
      dir.Path(), "--scene " + GetParam() + " --data-dir " + (dir.Path() / "data").string() +
                      " --seconds 10 --input " + STARWARD_TEST_DIR + "/input/level/HoldCentre.txt");
  ASSERT_EQ(r.status, 0) << r.err;

  EXPECT_EQ(r.log.find("Error"), std::string::npos) << r.log;
  EXPECT_EQ(r.log.find("failed"), std::string::npos) << r.log;
  // Ten seconds is the calm opening of every level: nothing has ended it yet.
  EXPECT_FALSE(r.Logged("Save Successfull")) << r.log;

  EXPECT_EQ(r.dump.at("scenes").at(0).at("name"), GetParam());
  EXPECT_EQ(DumpEntity(r.dump, "Level/Ship").at("active"), true);
  EXPECT_EQ(DumpEntity(r.dump, "Level/EndScreen").at("active"), false);
  sw::Json survivors = sw::Json::object();
  survivors["scenes"] = sw::Json::array();
  survivors["survivors"] = r.dump.at("survivors");
  EXPECT_NO_THROW(DumpComponent(survivors, "Stats", "StatsManager"));
  EXPECT_NO_THROW(DumpComponent(survivors, "Loader", "SceneLoader"));
}

// A finish that falls due after the ship was lost must not also report a win: the ship's death
// closes the gate the finish sits behind.
TEST(LevelRig, EndsALevelOnceAndTheEndScreenSaysHow) {
  struct Case {
    const char* scene;
    const char* shown;
    const char* hidden;
  };
  for (const Case& c :
       {Case{"RigFinish", "Cleared", "Lost"}, Case{"RigLostThenFinish", "Lost", "Cleared"}}) {
    SCOPED_TRACE(c.scene);
    TempDir dir("starward-rig-");
    fs::create_directories(dir.Path() / "data");
    const HeadlessRun r =
        RunHeadless(dir.Path(), std::string("--scene ") + STARWARD_TEST_DIR + "/scenes/level/" +
                                    c.scene + ".json --data-dir " + (dir.Path() / "data").string() +
                                    " --seconds 4 --input " + STARWARD_TEST_DIR +
                                    "/input/level/HoldCentre.txt");
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<std::string> lines = r.Lines();
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "Save Successfull"), 1) << r.log;
    EXPECT_EQ(r.log.find("Error"), std::string::npos) << r.log;
    EXPECT_EQ(DumpEntity(r.dump, "Level/EndScreen").at("active"), true);
    EXPECT_EQ(DumpEntity(r.dump, std::string("Level/EndScreen/Panel/") + c.shown).at("active"),
              true);
    EXPECT_EQ(DumpEntity(r.dump, std::string("Level/EndScreen/Panel/") + c.hidden).at("active"),
              false);
    // The panel is off either way, so nothing leaves the end screen in bullet time.
    EXPECT_EQ(DumpEntity(r.dump, "Level/Hud/PowerUps").at("active"), false);
  }
}

// A level opened straight from the command line with a player's save: the store loads the save
// before the ship reads its statistics, so the ship starts with its upgraded health.
TEST(ShippedLevels, OpenedStraightWithAnUpgradedSaveTheShipHasItsUpgradedHealth) {
  TempDir dir("starward-upgraded-");
  const fs::path data = dir.Path() / "data";
  fs::create_directories(data);
  SaveData save;
  save.lives = 5;
  for (const char* name : {"Blaster", "Missile", "Health", "MegaBomb", "Shield", "Laser"})
    save.stats.push_back({name, 4, std::vector<float>{0, 1, 5, 30, 120}});
  const std::vector<std::uint8_t> bytes = SaveCodec<SaveData>::Encode(save);
  sw::WriteFileAtomic(data / "save.dat", bytes);

  const HeadlessRun r = RunHeadless(dir.Path(), "--scene Level1 --data-dir " + data.string() +
                                                    " --seconds 1 --input " + STARWARD_TEST_DIR +
                                                    "/input/level/HoldCentre.txt");
  ASSERT_EQ(r.status, 0) << r.err;
  const sw::Json& health = DumpComponent(r.dump, "Level/Ship", "HealthSystem");
  EXPECT_FLOAT_EQ(health.at("maxHealth").get<float>(), 29.0f) << health;
  EXPECT_FLOAT_EQ(health.at("runtime").at("currentHealth").get<float>(), 29.0f) << health;
}

INSTANTIATE_TEST_SUITE_P(Assets, ShippedLevel, ::testing::ValuesIn(ShippedLevels()),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                           return info.param;
                         });

}  // namespace
}  // namespace starward::test

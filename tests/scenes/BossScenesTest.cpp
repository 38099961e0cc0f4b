// A boss fight on the level rig that every level file copies, run headless with a finger held
// (full speed): tests/scenes/level/BossFight.json releases a small boss of two parts (a pod of 6,
// then the hull of 12) from a wave that would take it away after one second, and the ship's
// guns have to kill it. BossShipLost.json is the same fight with the ship destroyed at 2.5 s.
// Frames are 1/60 s; the checks read the log, the dumps taken every 20 frames and the store.

#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <string>
#include <vector>

#include "tests/support/HeadlessRun.h"

namespace starward::test {
namespace {

namespace fs = std::filesystem;

HeadlessRun RunBossScene(const TempDir& dir, const std::string& scene, const std::string& args) {
  fs::create_directories(dir.Path() / "data");
  return RunHeadless(dir.Path(), "--scene " + std::string(STARWARD_TEST_DIR) + "/scenes/level/" +
                                     scene + ".json --data-dir " + (dir.Path() / "data").string() +
                                     " " + args + " --input " + STARWARD_TEST_DIR +
                                     "/input/level/HoldCentre.txt");
}

/// The frame of the first log line equal to `line`, or -1.
int FrameOf(const HeadlessRun& r, const std::string& line) {
  const std::regex framed("^\\[(\\d+)\\] (.*)$");
  std::smatch m;
  size_t at = 0;
  while (at < r.log.size()) {
    size_t end = r.log.find('\n', at);
    if (end == std::string::npos) end = r.log.size();
    const std::string l = r.log.substr(at, end - at);
    if (std::regex_match(l, m, framed) && m[2] == line) return std::stoi(m[1]);
    at = end + 1;
  }
  return -1;
}

bool Active(const sw::Json& dump, const std::string& path) {
  return DumpEntity(dump, path).at("active").get<bool>();
}

TEST(BossScenes, ABossStaysUntilKilledAndTheLevelEndsTwoSecondsLaterWithItsCoins) {
  TempDir dir("starward-boss-");
  const HeadlessRun r = RunBossScene(dir, "BossFight", "--seconds 7 --dump-every 20");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.log.find("Error"), std::string::npos) << r.log;

  const int podDown = FrameOf(r, "Pang Pod"), bossDown = FrameOf(r, "Pang Boss"),
            saved = FrameOf(r, "Save Successfull");
  ASSERT_GT(podDown, 0) << r.log;
  ASSERT_GT(bossDown, podDown) << r.log;
  // Released at 0.5 s, its wave's removal was due at 1.5 s: the boss is still there after it.
  ASSERT_GT(bossDown, 120) << r.log;
  EXPECT_TRUE(Active(DumpAt(r, 120), "Wave1/Boss"));
  // The level ends once: two seconds for the coins, then the manager's quarter-second judging.
  const std::vector<std::string> lines = r.Lines();
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "Save Successfull"), 1) << r.log;
  EXPECT_NEAR(saved - bossDown, 135, 2) << r.log;
  EXPECT_FALSE(Active(DumpAt(r, bossDown + 110), "Level/EndScreen"));
  EXPECT_TRUE(Active(r.dump, "Level/EndScreen/Panel/Cleared"));
  EXPECT_FALSE(Active(r.dump, "Level/EndScreen/Panel/Lost"));
  // The ten coins it dropped landed within the magnet's reach and were all taken in before then
  // (the money holds the first clear's and the medals' rewards besides).
  const sw::Json& level = DumpComponent(r.dump, "Level/Manager", "LevelManager").at("runtime");
  EXPECT_EQ(level.at("coinsCollected"), 10);
  EXPECT_EQ(level.at("enemyKilled"), level.at("totalEnemy"));

  // The warning shows from the release for its three seconds.
  EXPECT_TRUE(Active(DumpAt(r, 40), "Level/Hud/Warning"));
  EXPECT_FALSE(Active(DumpAt(r, 30 + 180 + 10), "Level/Hud/Warning"));

  // The bar shows the share of health left over both parts while the boss fights, only falls,
  // and is gone with the boss.
  float last = 1;
  int shown = 0;
  for (const sw::Json& d : r.dumps) {
    const int frame = d.at("frame").get<int>();
    if (frame < 40 || frame >= bossDown) continue;
    SCOPED_TRACE(frame);
    ASSERT_TRUE(Active(d, "Level/Hud/Boss"));
    const sw::Json& fight = DumpComponent(d, "Wave1/Boss", "BossFight").at("runtime");
    EXPECT_EQ(fight.at("maxHealth"), 18);
    const float fill =
        DumpComponent(d, "Level/Hud/Boss/Track/Fill", "FilledImage").at("fillAmount").get<float>();
    EXPECT_FLOAT_EQ(fill, fight.at("health").get<float>() / 18);
    EXPECT_LE(fill, last);
    last = fill;
    ++shown;
  }
  EXPECT_GT(shown, 5);
  EXPECT_LT(last, 0.5f);
  EXPECT_EQ(DumpComponent(DumpAt(r, podDown + 10), "Level/Hud/Boss/Name", "TextLabel").at("text"),
            "TEST BOSS");
  EXPECT_FALSE(Active(DumpAt(r, bossDown + 10), "Level/Hud/Boss"));
}

TEST(BossScenes, AShipLostWhileTheBossLivesEndsTheLevelLostAndNeverCleared) {
  TempDir dir("starward-boss-lost-");
  const HeadlessRun r = RunBossScene(dir, "BossShipLost", "--seconds 5");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.log.find("Error"), std::string::npos) << r.log;
  EXPECT_FALSE(r.Logged("Pang Boss")) << r.log;
  const std::vector<std::string> lines = r.Lines();
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "Save Successfull"), 1) << r.log;
  // The boss fights on to the end of the run, but nothing of it can finish the level now.
  EXPECT_TRUE(Active(r.dump, "Wave1/Boss"));
  EXPECT_TRUE(Active(r.dump, "Level/EndScreen/Panel/Lost"));
  EXPECT_FALSE(Active(r.dump, "Level/EndScreen/Panel/Cleared"));
}

}  // namespace
}  // namespace starward::test

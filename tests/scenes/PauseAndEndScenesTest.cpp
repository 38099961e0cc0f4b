// Pausing a shipped level and its end screen, played headless as a player would: a finger held
// on the screen (full speed), then the pause button, a key or a lost focus; the panel's Resume,
// Restart and Quit; and the end screen of a level the autopilot wins, whose figures must be the
// level manager's and whose buttons lead on. Game time is read from the dumps.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "tests/support/HeadlessRun.h"

namespace starward::test {
namespace {

namespace fs = std::filesystem;
using sw::Json;

const fs::path kAssets = fs::path(STARWARD_TEST_DIR) / ".." / "assets";

class PausedLevel : public ::testing::Test {
 protected:
  PausedLevel() : dir("starward-pause") {}

  HeadlessRun Run(const std::string& scene, const std::string& input, const std::string& args) {
    std::ofstream(dir.Path() / "input.txt") << input;
    return RunHeadless(dir.Path(), "--scene " + scene + " --assets " + kAssets.string() +
                                       " --data-dir " + (dir.Path() / "data").string() +
                                       " --input " + (dir.Path() / "input.txt").string() + " " +
                                       args);
  }
  static double Time(const HeadlessRun& r, int frame) {
    return DumpAt(r, frame).at("time").get<double>();
  }
  static std::string State(const HeadlessRun& r, int frame) {
    return DumpComponent(DumpAt(r, frame), "Level/Pause", "PauseMenu")
        .at("runtime")
        .at("state")
        .get<std::string>();
  }
  static bool Active(const HeadlessRun& r, int frame, const std::string& path) {
    return DumpEntity(DumpAt(r, frame), path).at("active").get<bool>();
  }

  TempDir dir;
};

struct PauseCase {
  const char* name;
  const char* pause;  // the input line that pauses at frame 120
};

class PauseBy : public PausedLevel, public ::testing::WithParamInterface<PauseCase> {};

// Paused, game time stands still (bullet time too: the finger lifts to reach the button); the
// panel's Resume counts 3-2-1 in real time (0.6 s a number) before time runs again.
TEST_P(PauseBy, StopsTimeUntilResumeAndItsCountdownAreOver) {
  const std::string input = std::string("0 down 0 270 260\n") + GetParam().pause +
                            "\n110 up 0\n300 click Level/Pause/Panel/Resume\n";
  const HeadlessRun r = Run("Level1", input, "--frames 480 --dump-every 30");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(r.Logged("Paused"));
  EXPECT_EQ(State(r, 90), "Running");
  EXPECT_EQ(State(r, 150), "Paused");
  EXPECT_TRUE(Active(r, 150, "Level/Pause/Panel"));
  EXPECT_EQ(Time(r, 150), Time(r, 300));
  const Json& paused = DumpComponent(DumpAt(r, 150), "Level/Pause", "PauseMenu").at("runtime");
  EXPECT_EQ(paused.at("gamePaused"), true);
  EXPECT_FLOAT_EQ(paused.at("duck").get<float>(), 0.3f);  // the music steps back
  // Resumed at 300: the count shows 108 frames, the panel gone, time still stopped.
  EXPECT_EQ(State(r, 330), "CountingDown");
  EXPECT_FALSE(Active(r, 330, "Level/Pause/Panel"));
  EXPECT_TRUE(Active(r, 330, "Level/Pause/Countdown"));
  EXPECT_EQ(DumpComponent(DumpAt(r, 330), "Level/Pause/Countdown/Number", "TextLabel").at("text"),
            "3");
  EXPECT_EQ(DumpComponent(DumpAt(r, 390), "Level/Pause/Countdown/Number", "TextLabel").at("text"),
            "1");
  EXPECT_EQ(Time(r, 150), Time(r, 390));
  EXPECT_EQ(State(r, 420), "Running");
  EXPECT_GT(Time(r, 450), Time(r, 420));
  EXPECT_FALSE(Active(r, 450, "Level/Pause/Countdown"));
  EXPECT_FLOAT_EQ(DumpComponent(DumpAt(r, 450), "Level/Pause", "PauseMenu")
                      .at("runtime")
                      .at("duck")
                      .get<float>(),
                  1.0f);
}

INSTANTIATE_TEST_SUITE_P(
    Shipped, PauseBy,
    ::testing::Values(PauseCase{"Button", "120 click Level/Hud/PauseArea/Pause"},
                      PauseCase{"KeyP", "120 key P"}, PauseCase{"Escape", "120 key Escape"},
                      PauseCase{"Back", "120 key Back"},
                      PauseCase{"FocusLoss", "120 key FocusLost"}),
    [](const ::testing::TestParamInfo<PauseCase>& info) { return std::string(info.param.name); });

TEST_F(PausedLevel, AKeyOrATouchDuringTheCountdownPausesAgainOrFliesOnAtOnce) {
  // A dump at frame N is taken before frame N runs: each event shows in the next one.
  const HeadlessRun r = Run("Level1",
                            "125 key P\n155 key P\n185 key FocusLost\n"  // counting, then lost
                            "215 key P\n245 down 0 270 260\n",           // counting, a touch
                            "--frames 330 --dump-every 30");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(State(r, 150), "Paused");
  EXPECT_EQ(State(r, 180), "CountingDown");
  EXPECT_EQ(State(r, 210), "Paused");
  EXPECT_TRUE(Active(r, 210, "Level/Pause/Panel"));
  EXPECT_EQ(State(r, 240), "CountingDown");
  EXPECT_EQ(State(r, 270), "Running");  // 30 frames into a count of 108
  EXPECT_EQ(Time(r, 150), Time(r, 240));
  EXPECT_GT(Time(r, 300), Time(r, 270));
}

// Restart loads the level afresh (its first wave, due 2 s in, is not out yet); Quit goes to the
// menu, opened on its level list with the title's demo off.
TEST_F(PausedLevel, RestartLoadsTheLevelAgainAndQuitOpensTheLevelList) {
  const std::string pauseAt200 = "0 down 0 270 260\n190 up 0\n200 key P\n";
  HeadlessRun restart = Run("Level1", pauseAt200 + "240 click Level/Pause/Panel/Restart\n",
                            "--frames 330 --dump-every 30");
  ASSERT_EQ(restart.status, 0) << restart.err;
  EXPECT_TRUE(Active(restart, 210, "Wave1"));
  const Json& again = DumpAt(restart, 300);
  EXPECT_EQ(again.at("scenes")[0].at("name"), "Level1");
  EXPECT_FALSE(DumpEntity(again, "Wave1").at("active").get<bool>());
  EXPECT_EQ(State(restart, 300), "Running");
  EXPECT_GT(Time(restart, 330), Time(restart, 300));  // time runs in the new level

  HeadlessRun quit = Run("Level1", pauseAt200 + "240 click Level/Pause/Panel/Quit\n",
                         "--frames 360 --dump-every 30");
  ASSERT_EQ(quit.status, 0) << quit.err;
  EXPECT_EQ(quit.dump.at("scenes")[0].at("name"), "Menu");
  EXPECT_EQ(DumpComponent(quit.dump, "Ui/Safe/Screens/Levels", "WidgetGroup").at("alpha"), 1.0);
  EXPECT_EQ(DumpComponent(quit.dump, "Ui/Safe/Screens/Title", "WidgetGroup").at("alpha"), 0.0);
  EXPECT_FALSE(DumpEntity(quit.dump, "Attract").at("active").get<bool>());
  EXPECT_GT(Time(quit, 330), Time(quit, 300));  // the pause stayed behind in the level
}

// ---------------------------------------------------------------------------
// The end screen

/// The frame at which the autopilot wins Level1 with seed 0, found once by a probe run.
int WonFrame(const fs::path& dir) {
  static int won = -1;
  if (won > 0) return won;
  const HeadlessRun probe =
      RunHeadless(dir, "--scene Level1 --assets " + kAssets.string() + " --data-dir " +
                           (dir / "probe").string() + " --autopilot --seconds 66");
  std::istringstream in(probe.log);
  for (std::string line; std::getline(in, line);)
    if (line.find("] Autopilot: Level1 won") != std::string::npos) won = std::stoi(line.substr(1));
  return won;
}

TEST_F(PausedLevel, TheEndScreenShowsTheLevelManagersFiguresAndRefusesAPause) {
  const int won = WonFrame(dir.Path());
  ASSERT_GT(won, 0);
  // A pause asked for after the end does nothing, and the button has gone.
  const HeadlessRun r = Run("Level1", std::to_string(won + 30) + " key P\n",
                            "--autopilot --frames " + std::to_string(won + 150));
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_FALSE(r.Logged("Paused"));
  EXPECT_FALSE(DumpEntity(r.dump, "Level/Hud/PauseArea/Pause").at("active").get<bool>());

  const Json& level = DumpComponent(r.dump, "Level/Manager", "LevelManager").at("runtime");
  auto text = [&](const std::string& name) {
    return DumpComponent(r.dump, "Level/EndScreen/Panel/" + name, "TextLabel")
        .at("text")
        .get<std::string>();
  };
  auto n = [&](const char* field) { return std::to_string(level.at(field).get<int>()); };
  EXPECT_EQ(text("Score"), "SCORE " + n("score"));
  EXPECT_EQ(text("Kills"), "KILLS " + n("enemyKilled") + " / " + n("totalEnemy"));
  EXPECT_EQ(text("Rescues"), "RESCUES " + n("humanRescued") + " / " + n("totalRescue"));
  EXPECT_EQ(text("Coins"), "COINS " + n("coinsCollected"));
  EXPECT_GT(level.at("coinsCollected").get<int>(), 0);
  // A first win with every medal: all three new, and paid with the first clear (20 + 10 x 1).
  const Json& rewards = level.at("rewards");
  EXPECT_EQ(rewards.at("medalCoins"), 30);
  EXPECT_EQ(rewards.at("firstClearCoins"), 30);
  EXPECT_EQ(text("Reward"), "+30 medal bonus   +30 first clear");
  EXPECT_EQ(text("Best"), "NEW BEST");
  for (const char* medal : {"Kill", "Rescue", "Untouched"}) {
    EXPECT_EQ(level.at("medals").at(medal == std::string("Kill")     ? "kill"
                                    : medal == std::string("Rescue") ? "rescue"
                                                                     : "untouched"),
              true);
    EXPECT_TRUE(DumpEntity(r.dump, std::string("Level/EndScreen/Panel/") + medal + "/New")
                    .at("active")
                    .get<bool>())
        << medal;
  }
  // The profile keeps the score as the level's best.
  sw::Json survivors = {{"scenes", sw::Json::array()}, {"survivors", r.dump.at("survivors")}};
  EXPECT_EQ(DumpComponent(survivors, "Stats", "Profile").at("runtime").at("bestScore").at("Level1"),
            level.at("score"));
  EXPECT_TRUE(DumpEntity(r.dump, "Level/EndScreen/Panel/Next").at("active").get<bool>());
}

struct EndButtonCase {
  const char* name;
  const char* input;  // after the reveal; %d is where the frame goes
  const char* scene;  // loaded after it
};

class EndScreenButton : public PausedLevel, public ::testing::WithParamInterface<EndButtonCase> {};

// Each button leaves through an advert (no "Ad not ready") to its scene. Levels is tapped by a
// real finger while the autopilot still steers: the player's own taps reach the buttons.
TEST_P(EndScreenButton, LeadsOnThroughAnAdvert) {
  const int won = WonFrame(dir.Path());
  ASSERT_GT(won, 0);
  std::string input = GetParam().input;
  const std::string at = std::to_string(won + 150), next = std::to_string(won + 151);
  for (size_t p; (p = input.find("F+1")) != std::string::npos;) input.replace(p, 3, next);
  for (size_t p; (p = input.find("F")) != std::string::npos;) input.replace(p, 1, at);
  const HeadlessRun r = Run("Level1", input, "--autopilot --frames " + std::to_string(won + 400));
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_FALSE(r.Logged("Ad not ready")) << r.log;
  EXPECT_EQ(r.dump.at("scenes")[0].at("name"), GetParam().scene);
}

INSTANTIATE_TEST_SUITE_P(
    Shipped, EndScreenButton,
    ::testing::Values(EndButtonCase{"Retry", "F click Level/EndScreen/Panel/Retry\n", "Level1"},
                      EndButtonCase{"Next", "F click Level/EndScreen/Panel/Next\n", "Level2"},
                      // Levels sits at (98, -366) from the middle of the 540x960 screen.
                      EndButtonCase{"LevelsTappedUnderTheAutopilot", "F down 0 368 114\nF+1 up 0\n",
                                    "Menu"}),
    [](const ::testing::TestParamInfo<EndButtonCase>& info) {
      return std::string(info.param.name);
    });

}  // namespace
}  // namespace starward::test

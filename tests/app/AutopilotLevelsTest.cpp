// Each level played headless by the autopilot, as tools/balance.py plays it: the
// runner with --autopilot on a fresh data directory, for the level's length
// and two seconds more, must log that the level was won within its length (a
// second allowed for the judging delay and the frames of bullet time). A
// level's length is the time of its finish gate, or less when its boss falls
// earlier. Besides the game's levels, the gauntlet of
// tests/scenes/autopilot/attract (two guns aiming at the ship for 12 s, the
// ship dead after three hits) shows the difference to a ship that never moves.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <random>
#include <regex>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

struct LevelCase {
  const char* scene;
  float length;        // seconds to the level's end
  const char* assets;  // null: the game's own
  bool still;          // the ship held where it starts
  const char* expect;  // "won" or "lost"
};

void PrintTo(const LevelCase& c, std::ostream* os) {
  *os << c.scene << (c.still ? ", held still" : "") << ", " << c.length << " s";
}

std::string ReadFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

class AutopilotLevels : public ::testing::TestWithParam<LevelCase> {
 protected:
  AutopilotLevels() {
    std::random_device rd;
    dir = fs::temp_directory_path() / ("starward-autopilot-levels-" + std::to_string(rd()));
  }
  ~AutopilotLevels() override {
    std::error_code ec;
    fs::remove_all(dir, ec);
  }

  /// The run's log followed by its final state dump, or the reason it failed.
  std::string Play(const LevelCase& c, int seed, const std::string& tag) {
    const fs::path data = dir / tag, log = dir / (tag + ".log");
    fs::create_directories(data);
    std::string command = std::string(STARWARD_RUNNER) + " --headless --scene " + c.scene +
                          " --seed " + std::to_string(seed) + " --seconds " +
                          std::to_string(c.length + 2) + " --data-dir " + data.string() +
                          " --log " + log.string() + " --dump " + (dir / (tag + ".json")).string() +
                          (c.still ? " --autopilot-still" : " --autopilot");
    if (c.assets) command += std::string(" --assets ") + STARWARD_TEST_DIR + "/" + c.assets;
    command += " >/dev/null 2>" + (dir / (tag + ".err")).string();
    const int raw = std::system(command.c_str());
    if (!WIFEXITED(raw) || WEXITSTATUS(raw) != 0)
      return "runner failed: " + ReadFile(dir / (tag + ".err"));
    return ReadFile(log) + ReadFile(dir / (tag + ".json"));
  }

  fs::path dir;
};

TEST_P(AutopilotLevels, EndsAsExpectedWithinItsLength) {
  const LevelCase& c = GetParam();
  const std::string log = Play(c, 1, "run");
  std::smatch m;
  const std::regex line(std::string("\\] Autopilot: ") + c.scene + " (won|lost) in ([0-9.]+) s");
  ASSERT_TRUE(std::regex_search(log, m, line)) << "the level did not end:\n" << log;
  EXPECT_EQ(m[1].str(), c.expect) << log;
  if (std::string(c.expect) == "won") {
    EXPECT_LE(std::stof(m[2].str()), c.length + 1);
  }
  EXPECT_EQ(log.find("Error in "), std::string::npos) << log;
}

// The finish gates of the game's levels, one to three minutes each.
INSTANTIATE_TEST_SUITE_P(
    Levels, AutopilotLevels,
    ::testing::Values(LevelCase{"Gauntlet", 12, "scenes/autopilot/attract", false, "won"},
                      LevelCase{"Gauntlet", 12, "scenes/autopilot/attract", true, "lost"},
                      LevelCase{"Level1", 61, nullptr, false, "won"},
                      LevelCase{"Level2", 72, nullptr, false, "won"},
                      LevelCase{"Level3", 86, nullptr, false, "won"},
                      LevelCase{"Level4", 128, nullptr, false, "won"},
                      LevelCase{"Level5", 100, nullptr, false, "won"},
                      LevelCase{"Level6", 116, nullptr, false, "won"},
                      LevelCase{"Level7", 130, nullptr, false, "won"},
                      LevelCase{"Level8", 188, nullptr, false, "won"}),
    [](const ::testing::TestParamInfo<LevelCase>& info) {
      return std::string(info.param.scene) + (info.param.still ? "HeldStill" : "");
    });

TEST_F(AutopilotLevels, TheSameSeedPlaysTheSameGame) {
  const LevelCase c{"Gauntlet", 6, "scenes/autopilot/attract", false, "won"};
  EXPECT_EQ(Play(c, 7, "first"), Play(c, 7, "second"));
}

}  // namespace

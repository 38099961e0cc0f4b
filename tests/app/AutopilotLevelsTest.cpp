// Each level played headless by the autopilot, as tools/balance.py plays it: the
// runner with --autopilot on a fresh data directory, for the level's length
// and two seconds more, must log that the level was won within its length (a
// second allowed for the judging delay and the frames of bullet time). A
// level's length is the longest timer its scene file sets, the one that opens
// its finish gate. A boss level has no such timer: it ends two seconds after its boss falls, and
// its case gives the time it may take. Besides the game's levels, the
// gauntlet of tests/scenes/autopilot/attract (two guns aiming at the ship for 12 s, the ship dead
// after three hits) shows the difference to a ship that never moves.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <random>
#include <regex>
#include <sstream>
#include <string>

#include "engine/scene/Json.h"
#include "tests/support/HeadlessRun.h"

namespace {

namespace fs = std::filesystem;

struct LevelCase {
  const char* scene;
  const char* assets;  // null: the game's own
  bool still;          // the ship held where it starts
  const char* expect;  // "won" or "lost"
  float seconds = 0;   // the level's length; 0: its longest timer
  int upgrades = 1;    // the level every statistic starts at
  const char* skill = "perfect";
  const char* from = nullptr;  // a timeline mark to open the level at
};

void PrintTo(const LevelCase& c, std::ostream* os) {
  *os << c.scene << (c.still ? ", held still" : "") << (c.from ? ", from " : "")
      << (c.from ? c.from : "");
  if (c.upgrades != 1) *os << ", upgrades at " << c.upgrades;
}

std::string ReadFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// The longest delay of any Timer in the scene file, in seconds.
float LevelLength(const fs::path& scene) {
  float longest = 0;
  auto walk = [&longest](const sw::Json& j, const auto& self) -> void {
    if (j.is_object()) {
      if (j.value("type", "") == "Timer" && j.contains("delay"))
        longest = std::max(longest, j.at("delay").get<float>());
      for (const auto& [key, value] : j.items()) self(value, self);
    } else if (j.is_array()) {
      for (const sw::Json& value : j) self(value, self);
    }
  };
  walk(sw::Json::parse(ReadFile(scene)), walk);
  return longest;
}

// The waves an endless run's director had sent by the dump, or -1 without one.
int32_t WavesSent(const sw::Json& dump) {
  int32_t waves = -1;
  auto walk = [&waves](const sw::Json& j, const auto& self) -> void {
    if (j.is_object()) {
      if (j.value("type", "") == "EndlessWaves") waves = j.at("wave").get<int32_t>();
      for (const auto& [key, value] : j.items()) self(value, self);
    } else if (j.is_array()) {
      for (const sw::Json& value : j) self(value, self);
    }
  };
  walk(dump, walk);
  return waves;
}

// Headless runs of a level in a folder of their own.
class LevelRuns : public ::testing::Test {
 protected:
  LevelRuns() {
    std::random_device rd;
    dir = fs::temp_directory_path() / ("starward-autopilot-levels-" + std::to_string(rd()));
  }
  ~LevelRuns() override {
    std::error_code ec;
    fs::remove_all(dir, ec);
  }

  fs::path AssetRoot(const LevelCase& c) const {
    if (c.upgrades != 1) return UpgradedAssets(c.upgrades);
    return c.assets ? fs::path(STARWARD_TEST_DIR) / c.assets : fs::path(STARWARD_ASSETS_DIR);
  }
  /// A copy of the game's assets whose stats store starts every statistic at `level`, as
  /// tools/balance.py makes for its upgrade rows.
  fs::path UpgradedAssets(int level) const {
    const fs::path root = dir / ("assets-" + std::to_string(level));
    if (fs::exists(root)) return root;
    fs::create_directories(dir);
    fs::copy(STARWARD_ASSETS_DIR, root, fs::copy_options::recursive);
    const fs::path stats = root / "templates" / "Stats.json";
    const std::string text = ReadFile(stats);
    const std::string from = "\"level\": 1,", to = "\"level\": " + std::to_string(level) + ",";
    std::string out;
    size_t at = 0;
    for (size_t next; (next = text.find(from, at)) != std::string::npos; at = next + from.size())
      out += text.substr(at, next - at) + to;
    out += text.substr(at);
    std::ofstream(stats, std::ios::binary) << out;
    return root;
  }
  /// The run's log followed by its final state dump, or the reason it failed.
  std::string Play(const LevelCase& c, float seconds, int seed, const std::string& tag) {
    const fs::path data = dir / tag, log = dir / (tag + ".log");
    fs::create_directories(data);
    std::string command = std::string(STARWARD_RUNNER) + " --headless --scene " + c.scene +
                          " --seed " + std::to_string(seed) + " --seconds " +
                          std::to_string(seconds) + " --data-dir " + data.string() + " --log " +
                          log.string() + " --dump " + (dir / (tag + ".json")).string() +
                          (c.still ? " --autopilot-still" : " --autopilot") + " --skill " + c.skill;
    if (c.from) command += std::string(" --from ") + c.from;
    command += " --assets " + AssetRoot(c).string();
    command += " >/dev/null 2>" + (dir / (tag + ".err")).string();
    const int raw = std::system(command.c_str());
    if (!WIFEXITED(raw) || WEXITSTATUS(raw) != 0)
      return "runner failed: " + ReadFile(dir / (tag + ".err"));
    return ReadFile(log) + ReadFile(dir / (tag + ".json"));
  }

  fs::path dir;
};

class AutopilotLevels : public LevelRuns, public ::testing::WithParamInterface<LevelCase> {};

TEST_P(AutopilotLevels, EndsAsExpectedWithinItsLength) {
  const LevelCase& c = GetParam();
  const float length =
      c.seconds > 0 ? c.seconds
                    : LevelLength(AssetRoot(c) / "scenes" / (std::string(c.scene) + ".json"));
  ASSERT_GT(length, 0) << "no timer ends " << c.scene;
  const std::string log = Play(c, length + 2, 1, "run");
  std::smatch m;
  const std::regex line(std::string("\\] Autopilot: ") + c.scene + " (won|lost) in ([0-9.]+) s");
  ASSERT_TRUE(std::regex_search(log, m, line)) << "the level did not end:\n" << log;
  EXPECT_EQ(m[1].str(), c.expect) << log;
  if (std::string(c.expect) == "won") {
    EXPECT_LE(std::stof(m[2].str()), length + 1);
  }
  EXPECT_EQ(log.find("Error in "), std::string::npos) << log;
  if (c.from) {
    // A level opened part-way earns nothing: no completion, no medals, no best score.
    EXPECT_NE(log.find("no medals, clear or score kept"), std::string::npos) << log;
    const std::string profile = ReadFile(dir / "run" / "profile.json");
    EXPECT_EQ(profile.find(c.scene), std::string::npos) << profile;
    EXPECT_EQ(ReadFile(dir / "run" / "save.dat").find(c.scene), std::string::npos);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Levels, AutopilotLevels,
    ::testing::Values(
        LevelCase{"Gauntlet", "scenes/autopilot/attract", false, "won"},
        LevelCase{"Gauntlet", "scenes/autopilot/attract", true, "lost"},
        LevelCase{"Level1", nullptr, false, "won"}, LevelCase{"Level2", nullptr, false, "won"},
        LevelCase{"Level3", nullptr, false, "won"},
        // The boss levels: won once the boss falls, in about the time its wave once gave it.
        LevelCase{"Level4", nullptr, false, "won", 128}, LevelCase{"Level5", nullptr, false, "won"},
        LevelCase{"Level6", nullptr, false, "won"}, LevelCase{"Level7", nullptr, false, "won"},
        LevelCase{"Level8", nullptr, false, "won", 188},
        // A boss level opened at its boss: the fight at once, and won.
        LevelCase{"Level4", nullptr, false, "won", 50, 1, "perfect", "boss"},
        LevelCase{"Level8", nullptr, false, "won", 70, 1, "perfect", "boss"},
        LevelCase{"Level16", nullptr, false, "won", 70, 1, "perfect", "boss"},
        // World two: a new enemy or pattern each, closed by the station.
        LevelCase{"Level9", nullptr, false, "won"}, LevelCase{"Level10", nullptr, false, "won"},
        LevelCase{"Level11", nullptr, false, "won"}, LevelCase{"Level12", nullptr, false, "won"},
        LevelCase{"Level13", nullptr, false, "won"}, LevelCase{"Level14", nullptr, false, "won"},
        LevelCase{"Level15", nullptr, false, "won"},
        LevelCase{"Level16", nullptr, false, "won", 170}),
    [](const ::testing::TestParamInfo<LevelCase>& info) {
      return std::string(info.param.scene) + (info.param.still ? "HeldStill" : "") +
             (info.param.from ? std::string("From") + info.param.from : std::string()) +
             (info.param.upgrades != 1 ? "Upgrades" + std::to_string(info.param.upgrades) : "");
    });

// The difficulty curve at its key cells, for people rather than the perfect player: each cell
// is a player and a level with the fewest of three seeds it must still win at the starting
// stats. A level made much harder turns a cell into a cliff and fails it (docs/levels.md has
// the whole tables).
struct CurveCell {
  const char* skill;
  const char* scene;
  int leastWins;  // of seeds 1 to 3
  float seconds;  // long enough for the level and its boss
};

void PrintTo(const CurveCell& c, std::ostream* os) {
  *os << c.skill << " on " << c.scene;
}

class DifficultyCurve : public LevelRuns, public ::testing::WithParamInterface<CurveCell> {};

TEST_P(DifficultyCurve, APersonStillWinsEnough) {
  const CurveCell& cell = GetParam();
  LevelCase c{cell.scene, nullptr, false, "won"};
  c.skill = cell.skill;
  int wins = 0;
  std::string logs;
  for (int seed = 1; seed <= 3; ++seed) {
    const std::string log = Play(c, cell.seconds, seed, "seed" + std::to_string(seed));
    const std::regex line(std::string("\\] Autopilot: ") + cell.scene + " (won|lost) in ");
    std::smatch m;
    if (std::regex_search(log, m, line) && m[1].str() == "won") ++wins;
    logs += "seed " + std::to_string(seed) + ": " + (m.empty() ? "not ended" : m[1].str()) + "\n";
  }
  EXPECT_GE(wins, cell.leastWins) << logs;
}

INSTANTIATE_TEST_SUITE_P(
    People, DifficultyCurve,
    ::testing::Values(CurveCell{"poor", "Level2", 2, 80}, CurveCell{"poor", "Level3", 1, 95},
                      CurveCell{"casual", "Level3", 2, 95}, CurveCell{"casual", "Level5", 1, 110},
                      CurveCell{"average", "Level6", 1, 125},
                      CurveCell{"average", "Level8", 1, 200}, CurveCell{"sharp", "Level8", 2, 200}),
    [](const ::testing::TestParamInfo<CurveCell>& info) {
      return std::string(info.param.skill) + info.param.scene;
    });

// Endless waves end only with the ship. The autopilot outlives two minutes of them (it lasts
// 150 to 170 s over seeds 1 to 3; docs/levels.md), and the same seed sends the same waves.
TEST_F(LevelRuns, TheAutopilotOutlivesTwoMinutesOfEndlessWaves) {
  const LevelCase c{"Endless", nullptr, false, "lost"};
  const std::string log = Play(c, 120, 1, "run");
  EXPECT_EQ(log.find("Autopilot: Endless lost"), std::string::npos) << log;
  EXPECT_EQ(log.find("Error in "), std::string::npos) << log;
  const sw::Json dump = sw::Json::parse(ReadFile(dir / "run.json"));
  EXPECT_GE(WavesSent(dump), 20);
}

TEST_F(LevelRuns, EndlessWavesKeepOnlyTheBestScoreWhenTheShipIsLost) {
  LevelCase c{"Endless", nullptr, false, "lost"};
  c.skill = "poor";
  const std::string log = Play(c, 150, 3, "run");
  std::smatch m;
  ASSERT_TRUE(std::regex_search(log, m, std::regex("Autopilot: Endless lost in ([0-9.]+) s")))
      << log;
  const sw::Json profile = sw::Json::parse(ReadFile(dir / "run" / "profile.json"));
  EXPECT_GT(profile.at("bestScore").value("Endless", 0), 0) << profile.dump();
  // No medals, no first clear paid, and nothing of the run in the save file's medals or clears.
  EXPECT_TRUE(profile.at("medalsPaid").empty()) << profile.dump();
  EXPECT_TRUE(profile.at("firstClearPaid").empty()) << profile.dump();
  EXPECT_EQ(ReadFile(dir / "run" / "save.dat").find("Endless"), std::string::npos);
  EXPECT_EQ(log.find("Error in "), std::string::npos) << log;

  // The end screen has no medals to show and no next level; its buttons take clicks.
  using starward::test::DumpComponent;
  using starward::test::DumpEntity;
  const sw::Json dump = sw::Json::parse(ReadFile(dir / "run.json"));
  const std::string panel = "Level/EndScreen/Panel/";
  EXPECT_TRUE(DumpEntity(dump, "Level/EndScreen").at("active").get<bool>());
  for (const char* hidden : {"Title", "Kill", "Rescue", "Untouched", "Next"})
    EXPECT_FALSE(DumpEntity(dump, panel + hidden).at("active").get<bool>()) << hidden;
  for (const char* shown : {"Score", "Best", "Kills", "Rescues", "Coins", "Lost"})
    EXPECT_TRUE(DumpEntity(dump, panel + shown).at("active").get<bool>()) << shown;
  EXPECT_EQ(DumpComponent(dump, panel + "Best", "TextLabel").at("text"), "NEW BEST");
  // In the rescues' place, the wave the run reached.
  const int32_t reached = WavesSent(dump);
  ASSERT_GT(reached, 0);
  EXPECT_EQ(DumpComponent(dump, panel + "Rescues", "TextLabel").at("text"),
            "WAVE " + std::to_string(reached));
  for (const char* button : {"Retry", "Levels"})
    EXPECT_TRUE(DumpComponent(dump, panel + button, "Button").at("interactable").get<bool>());
}

TEST_F(LevelRuns, TheSameSeedPlaysTheSameGame) {
  const LevelCase c{"Gauntlet", "scenes/autopilot/attract", false, "won"};
  EXPECT_EQ(Play(c, 6, 7, "first"), Play(c, 6, 7, "second"));
  const LevelCase endless{"Endless", nullptr, false, "lost"};
  EXPECT_EQ(Play(endless, 30, 4, "endless1"), Play(endless, 30, 4, "endless2"));
}

}  // namespace

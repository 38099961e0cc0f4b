// Every level scene shipped under assets/scenes runs on its own, as the level select would
// start it: ten seconds headless with a finger held on the screen (so the game runs at full
// speed, not in bullet time), with no handler failure in the log, the level still running,
// the ship alive and the singletons it brings (stats store, scene loader) kept as survivors.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "engine/scene/Json.h"

namespace {

namespace fs = std::filesystem;
using sw::Json;

std::string ReadFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

std::vector<std::string> ShippedLevels() {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(fs::path(STARWARD_ASSETS_DIR) / "scenes")) {
    const std::string stem = entry.path().stem().string();
    if (entry.path().extension() == ".json" && stem.rfind("Level", 0) == 0) names.push_back(stem);
  }
  std::sort(names.begin(), names.end());
  return names;
}

const Json* FindIn(const Json& entities, const std::string& path) {
  for (const Json& e : entities) {
    if (e.at("path") == path) return &e;
    if (const Json* found = FindIn(e.at("children"), path)) return found;
  }
  return nullptr;
}

bool HasComponent(const Json* entity, const std::string& type) {
  if (!entity) return false;
  for (const Json& c : entity->at("components"))
    if (c.at("type") == type) return true;
  return false;
}

class ShippedLevel : public ::testing::TestWithParam<std::string> {
 protected:
  ShippedLevel() {
    std::random_device rd;
    dir = fs::temp_directory_path() / ("starward-shipped-" + std::to_string(rd()));
    fs::create_directories(dir / "data");
  }
  ~ShippedLevel() override {
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
  fs::path dir;
};

TEST(ShippedLevels, AtLeastEightAreShipped) {
  const std::vector<std::string> levels = ShippedLevels();
  for (int n = 1; n <= 8; ++n)
    EXPECT_NE(std::find(levels.begin(), levels.end(), "Level" + std::to_string(n)), levels.end())
        << "Level" << n;
}

TEST_P(ShippedLevel, RunsTenSecondsAloneWithoutAnError) {
  const fs::path log = dir / "run.log", dump = dir / "run.dump.json", err = dir / "run.err";
  const std::string command = std::string(STARWARD_RUNNER) + " --headless --scene " + GetParam() +
                              " --data-dir " + (dir / "data").string() + " --seconds 10 --input " +
                              std::string(STARWARD_TEST_DIR) + "/input/level/HoldCentre.txt" +
                              " --log " + log.string() + " --dump " + dump.string() +
                              " >/dev/null 2>" + err.string();
  const int raw = std::system(command.c_str());
  ASSERT_TRUE(WIFEXITED(raw));
  ASSERT_EQ(WEXITSTATUS(raw), 0) << ReadFile(err);

  const std::string text = ReadFile(log);
  EXPECT_EQ(text.find("Error"), std::string::npos) << text;
  EXPECT_EQ(text.find("failed"), std::string::npos) << text;
  // Ten seconds is the calm opening of every level: nothing has ended it yet.
  EXPECT_EQ(text.find("Save Successfull"), std::string::npos) << text;

  const Json state = Json::parse(ReadFile(dump));
  const Json& level = state.at("scenes").at(0);
  EXPECT_EQ(level.at("name"), GetParam());
  const Json* ship = FindIn(level.at("entities"), "Level/Ship");
  ASSERT_NE(ship, nullptr);
  EXPECT_EQ(ship->at("active"), true);
  EXPECT_EQ(FindIn(level.at("entities"), "Level/EndScreen")->at("active"), false);
  EXPECT_TRUE(HasComponent(FindIn(state.at("survivors"), "Stats"), "StatsManager"));
  EXPECT_TRUE(HasComponent(FindIn(state.at("survivors"), "Loader"), "SceneLoader"));
}

INSTANTIATE_TEST_SUITE_P(Assets, ShippedLevel, ::testing::ValuesIn(ShippedLevels()),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                           return info.param;
                         });

}  // namespace

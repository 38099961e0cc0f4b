// Every shipped scene, played headless by the autopilot, dumped at its first frame and at three
// later moments (waves under way, a boss fight, the end screen, the title's attract mode), and
// each dump given back to the runner as a scene: it must load, keep every entity the dump
// lists, and run on for two seconds without a failed handler or load.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <ostream>
#include <random>
#include <sstream>
#include <string>

#include "engine/scene/Json.h"

namespace {

namespace fs = std::filesystem;

struct DumpCase {
  const char* scene;
  int every;  // the later dumps are taken every this many frames, three times
};

void PrintTo(const DumpCase& c, std::ostream* os) {
  *os << c.scene;
}

// Frames from the autopilot's runs (seed 0): the last dump of a level comes after the level is
// won (Level1 at about frame 3675), except for the boss levels, where it falls in the boss
// fight (Level4's carrier falls at about 4990, Level8's boss at about 7220); the title's last
// two are in its attract mode, which starts a level at frame 1200.
const DumpCase kCases[] = {
    {"Menu", 500},    {"Level1", 1300}, {"Level2", 1500}, {"Level3", 1800}, {"Level4", 1500},
    {"Level5", 2100}, {"Level6", 2400}, {"Level7", 2700}, {"Level8", 2350},
};

std::string Read(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Path to how many entities of the dump have it.
std::map<std::string, int> PathCounts(const sw::Json& dump) {
  std::map<std::string, int> counts;
  auto visit = [&](auto& self, const sw::Json& e) -> void {
    ++counts[e["path"].get<std::string>()];
    for (const sw::Json& child : e["children"]) self(self, child);
  };
  for (const sw::Json& scene : dump["scenes"])
    for (const sw::Json& e : scene["entities"]) visit(visit, e);
  for (const sw::Json& e : dump["survivors"]) visit(visit, e);
  return counts;
}

class DumpRoundTrip : public ::testing::TestWithParam<DumpCase> {
 protected:
  DumpRoundTrip() {
    std::random_device rd;
    dir_ = fs::temp_directory_path() / ("starward-dumps-" + std::to_string(rd()));
    fs::create_directories(dir_);
  }
  ~DumpRoundTrip() override {
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }

  int Run(const std::string& args, const std::string& tag) {
    const std::string command = "cd \"" + dir_.string() + "\" && \"" + STARWARD_RUNNER +
                                "\" --headless " + args + " >" + tag + ".out 2>" + tag +
                                ".err </dev/null";
    const int raw = std::system(command.c_str());
    return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  }
  std::string File(const std::string& name) const { return Read(dir_ / name); }

  fs::path dir_;
};

TEST_P(DumpRoundTrip, EveryDumpLoadsBackKeepsItsEntitiesAndRunsOn) {
  const DumpCase& c = GetParam();
  const std::string scene = std::string("--scene ") + c.scene + " --autopilot";
  ASSERT_EQ(Run(scene + " --frames 1 --dump first.json", "first"), 0) << File("first.err");
  ASSERT_EQ(Run(scene + " --frames " + std::to_string(3 * c.every) + " --dump-every " +
                    std::to_string(c.every) + " --dump later.json",
                "later"),
            0)
      << File("later.err");
  std::vector<sw::Json> dumps{sw::Json::parse(File("first.json"))};
  for (sw::Json& d : sw::Json::parse(File("later.json"))) dumps.push_back(std::move(d));
  ASSERT_EQ(dumps.size(), 4u);

  for (const sw::Json& dump : dumps) {
    const std::string at = "frame " + std::to_string(dump["frame"].get<int>());
    SCOPED_TRACE(std::string(c.scene) + " at " + at);
    std::ofstream(dir_ / "dump.json") << dump.dump();
    ASSERT_EQ(Run("--scene dump.json --frames 0 --dump again.json", "again"), 0)
        << File("again.err");
    // Nothing the dump lists is lost; what components make as they start may come on top.
    const std::map<std::string, int> loaded = PathCounts(sw::Json::parse(File("again.json")));
    for (const auto& [path, count] : PathCounts(dump)) {
      auto it = loaded.find(path);
      EXPECT_GE(it == loaded.end() ? 0 : it->second, count) << path;
    }
    ASSERT_EQ(Run("--scene dump.json --autopilot --seconds 2 --log on.log", "on"), 0)
        << File("on.err");
    const std::string log = File("on.log");
    EXPECT_EQ(log.find("] Error in "), std::string::npos) << log;
    EXPECT_EQ(log.find("Scene load failed"), std::string::npos) << log;
  }
}

INSTANTIATE_TEST_SUITE_P(ShippedScenes, DumpRoundTrip, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.scene); });

}  // namespace

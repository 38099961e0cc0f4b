// The menu's shop run by the headless runner as a designer would check it:
// two runs of the game on one data directory, the second started after the
// upgrade bought in the first one has finished.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>
#include <string>

#include "engine/scene/Json.h"

namespace starward::test {
namespace {

namespace fs = std::filesystem;

struct RunResult {
  int status = -1;
  std::string err, log;
  sw::Json dump;
};

class ShopRunner : public ::testing::Test {
 protected:
  ShopRunner() {
    std::random_device rd;
    dir = fs::temp_directory_path() / ("starward-shop-runner-" + std::to_string(rd()));
    fs::create_directories(dir / "data");
  }
  ~ShopRunner() override {
    std::error_code ec;
    fs::remove_all(dir, ec);
  }

  static std::string Read(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
  }

  /// One run of the menu with the local clock starting at `clock`.
  RunResult Run(const std::string& clock, const std::string& args, const std::string& tag) {
    const fs::path log = dir / (tag + ".log");
    const fs::path dump = dir / (tag + ".json");
    const fs::path err = dir / (tag + ".err");
    std::string command = std::string(STARWARD_RUNNER) + " --headless --scene " +
                          STARWARD_TEST_DIR + "/scenes/shop/Menu.json --data-dir " +
                          (dir / "data").string() + " --clock " + clock + " " + args + " --log " +
                          log.string() + " --dump " + dump.string() + " >/dev/null 2>" +
                          err.string();
    int raw = std::system(command.c_str());
    RunResult r;
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    r.err = Read(err);
    r.log = Read(log);
    if (r.status == 0) r.dump = sw::Json::parse(Read(dump));
    return r;
  }

  /// A field of the first component of `type` on the entity at `path` in a state dump.
  static const sw::Json& Field(const sw::Json& dump, const std::string& path,
                               const std::string& type, const std::string& field) {
    const sw::Json* entity = nullptr;
    auto visit = [&](auto& self, const sw::Json& e) -> void {
      if (entity) return;
      if (e["path"] == path) entity = &e;
      for (const sw::Json& child : e["children"]) self(self, child);
    };
    for (const sw::Json& scene : dump["scenes"])
      for (const sw::Json& e : scene["entities"]) visit(visit, e);
    for (const sw::Json& e : dump["survivors"]) visit(visit, e);
    if (!entity) throw std::runtime_error("no entity '" + path + "' in the dump");
    for (const sw::Json& c : (*entity)["components"])
      if (c["type"] == type) return c.at(field);
    throw std::runtime_error("no " + type + " on '" + path + "' in the dump");
  }

  fs::path dir;  // data/ holds the save file both runs share
};

TEST_F(ShopRunner, AnUpgradeBoughtInOneRunFinishesInTheNextAfterTheClockMovedOn) {
  RunResult first =
      Run("2026-03-01T12:00:00",
          "--frames 60 --input " + std::string(STARWARD_TEST_DIR) + "/input/ShopBuyBlaster.txt",
          "first");
  ASSERT_EQ(first.status, 0) << first.err;
  EXPECT_NE(first.log.find("[6] Save Successfull\n"), std::string::npos) << first.log;
  EXPECT_EQ(Field(first.dump, "Shop/Blaster/Buy/Text", "TextLabel", "text"), "01:59");
  EXPECT_EQ(Field(first.dump, "Money/Label", "TextLabel", "text"), "$ 200");
  EXPECT_EQ(Field(first.dump, "Stats", "StatsManager", "stats")[0]["level"], 1);

  RunResult second = Run("2026-03-01T12:05:00", "--frames 1", "second");
  ASSERT_EQ(second.status, 0) << second.err;
  EXPECT_NE(second.log.find("[0] Load Successfull\n"), std::string::npos) << second.log;
  EXPECT_EQ(Field(second.dump, "Stats", "StatsManager", "stats")[0]["level"], 2);
  EXPECT_EQ(Field(second.dump, "Stats", "StatsManager", "money"), 200);
  EXPECT_EQ(Field(second.dump, "Shop/Blaster/Bar", "Slider", "value"), 2);
  EXPECT_EQ(Field(second.dump, "Shop/Blaster/Buy/Text", "TextLabel", "text"), "250");
  EXPECT_EQ(Field(second.dump, "Dialogs/Panel/Message", "TextLabel", "text"),
            "Finish upgrading Blaster");
}

}  // namespace
}  // namespace starward::test

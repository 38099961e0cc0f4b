// The level-play scenes of tests/scenes/level, run by the headless runner as a
// designer would run them: each scene drives itself (bullets in flight, a
// moving ship, timers), or takes scripted clicks, and the checks read the
// runner's log with its frame numbers, its state dump and the save file.
// Frames are 1/60 s and physics steps 0.02 s, the runner's defaults.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/World.h"
#include "engine/io/Files.h"
#include "engine/scene/Json.h"
#include "engine/scene/Registry.h"
#include "engine/scene/SchemaWriter.h"
#include "game/progress/SaveData.h"
#include "game/progress/SaveDataCodec.h"
#include "game/progress/SaveSystem.h"
#include "game/ui/UpdateMoney.h"
#include "tests/game/level/LevelTestFixture.h"
#include "tests/support/WorldFixture.h"

namespace starward {
namespace {

namespace fs = std::filesystem;
using sw::Json;

std::string ReadFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

const Json* FindIn(const Json& entities, const std::string& path) {
  for (const Json& e : entities) {
    if (e.at("path") == path) return &e;
    if (const Json* found = FindIn(e.at("children"), path)) return found;
  }
  return nullptr;
}

struct RunResult {
  int status = -1;
  std::string log, err;
  Json dump;

  /// The entity at `path` in the loaded scenes or among the survivors, or null.
  const Json* Entity(const std::string& path) const { return Entity(dump, path); }
  static const Json* Entity(const Json& dump, const std::string& path) {
    for (const Json& scene : dump.at("scenes"))
      if (const Json* e = FindIn(scene.at("entities"), path)) return e;
    return FindIn(dump.at("survivors"), path);
  }
  /// The first component of `type` on the entity at `path`; throws when there is none.
  const Json& Component(const std::string& path, const std::string& type) const {
    const Json* e = Entity(path);
    if (!e) throw std::runtime_error("no entity " + path);
    for (const Json& c : e->at("components"))
      if (c.at("type") == type) return c;
    throw std::runtime_error("no " + type + " on " + path);
  }
  int Count(const std::string& line) const {
    int n = 0;
    for (size_t at = log.find(line + "\n"); at != std::string::npos;
         at = log.find(line + "\n", at + 1))
      if (at == 0 || log[at - 1] == '\n' || line.front() != '[') ++n;
    return n;
  }
};

class LevelScenes : public ::testing::Test {
 protected:
  LevelScenes() {
    std::random_device rd;
    dir = fs::temp_directory_path() / ("starward-level-runs-" + std::to_string(rd()));
    fs::create_directories(dir / "data");
  }
  ~LevelScenes() override {
    std::error_code ec;
    fs::remove_all(dir, ec);
  }

  static std::string Scene(const std::string& name) {
    return std::string(STARWARD_TEST_DIR) + "/scenes/level/" + name + ".json";
  }
  /// Runs the runner on `scene` with the save file in this test's data folder.
  RunResult RunScene(const std::string& scene, const std::string& args) {
    const fs::path log = dir / "run.log", dump = dir / "run.dump.json", err = dir / "run.err";
    std::string command = std::string(STARWARD_RUNNER) + " --headless --scene " + scene +
                          " --data-dir " + (dir / "data").string() + " " + args + " --log " +
                          log.string() + " --dump " + dump.string() + " >/dev/null 2>" +
                          err.string();
    int raw = std::system(command.c_str());
    RunResult r;
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    r.log = ReadFile(log);
    r.err = ReadFile(err);
    if (r.status == 0) r.dump = Json::parse(ReadFile(dump));
    return r;
  }
  static void ExpectInOrder(const RunResult& r, const std::vector<std::string>& lines) {
    size_t at = 0;
    for (const std::string& line : lines) {
      size_t found = r.log.find(line + "\n", at);
      ASSERT_NE(found, std::string::npos) << "missing or out of order: " << line << "\n" << r.log;
      at = found + 1;
    }
  }
  SaveData Saved() const {
    sw::World world;  // the save system reports to the current world's log
    sw::test::QuietLog(world);
    sw::SetDataDirectory(dir / "data");
    std::optional<SaveData> data = SaveSystem::Load<SaveData>();
    EXPECT_TRUE(data.has_value());
    return data ? *data : SaveData{};
  }

  fs::path dir;
};

// The typical kill: bullets named with their damage enter an enemy's trigger; health, the
// death's spawner and event list run, the kill is counted and reaches the score label.
TEST_F(LevelScenes, ThreeBulletsOfFourKillAnEnemyOfTenAndTheScoreLabelShowsTheKill) {
  RunResult r = RunScene(Scene("LevelKill"), "--frames 60 --seed 5");
  ASSERT_EQ(r.status, 0) << r.err;
  ExpectInOrder(r, {"[26] Shot A: disable", "[38] Shot B: disable", "[50] Level: raider down",
                    "[50] Pang Raider", "[50] Shot C: disable"});
  EXPECT_EQ(r.log.find("Error in"), std::string::npos) << r.log;

  const Json& raider = *r.Entity("Raider");
  EXPECT_EQ(raider.at("tag"), "Untagged");
  EXPECT_EQ(raider.at("active"), false);
  EXPECT_EQ(r.Component("Raider", "BoxCollider").at("enabled"), false);
  EXPECT_EQ(r.Entity("Raider/BarFrame")->at("active"), false);
  EXPECT_FLOAT_EQ(r.Entity("Raider/BarFrame/Bar")->at("scale")[0].get<float>(), -0.2f);

  const std::string score = r.Component("Hud/Score", "TextLabel").at("text");
  ASSERT_EQ(score.size(), 8u) << score;
  EXPECT_GE(std::stoi(score), 25);
  EXPECT_LT(std::stoi(score), 50);
  // The dump shows the state the log cannot: counts, score and medals, and health left.
  const Json& level = r.Component("Level", "LevelManager").at("runtime");
  EXPECT_EQ(level.at("enemyKilled"), 1);
  EXPECT_EQ(level.at("totalEnemy"), 1);
  EXPECT_EQ(level.at("score"), std::stoi(score));
  EXPECT_EQ(level.at("medals"),
            Json::parse(R"({"rescue": false, "kill": false, "untouched": true})"));
  EXPECT_EQ(r.Component("Raider", "HealthSystem").at("runtime").at("currentHealth"), -2);

  // Three hit effects, each shown for a second; the wreck left at height 0.
  const Json& sparks = r.Entity("Pool Group/Spark Group")->at("children");
  int shown = 0;
  for (const Json& s : sparks) shown += s.at("active").get<bool>() ? 1 : 0;
  EXPECT_EQ(shown, 3);
  const Json& wreck = r.Entity("Pool Group/Wreck Group")->at("children")[0];
  EXPECT_EQ(wreck.at("active"), true);
  EXPECT_EQ(wreck.at("world").at("position"), Json::parse("[0.0, 0.0, 5.0]"));
}

TEST_F(LevelScenes, AWonLevelThenALostOneAreJudgedMergedSavedAndAnnounced) {
  // The replay loads the level by name, so the file sits in a scenes folder of its own.
  fs::create_directories(dir / "assets/scenes");
  fs::copy_file(Scene("LevelEnd"), dir / "assets/scenes/LevelEnd.json");
  RunResult r = RunScene(
      (dir / "assets/scenes/LevelEnd.json").string(),
      "--frames 140 --input " + std::string(STARWARD_TEST_DIR) + "/input/level/WinThenLose.txt");
  ASSERT_EQ(r.status, 0) << r.err;
  // The boss dies at 31; 0.25 s (15 frames) later the medals are saved and the list runs. The
  // ship, 20 health at level 1, takes 25 in the replay, and its death is judged the same way.
  ExpectInOrder(r, {"[31] Pang Boss", "[46] Save Successfull", "[46] Level: game end",
                    "Loading LevelEnd: 90%", "[120] Save Successfull", "[120] Level: game end"});
  EXPECT_EQ(r.Count("Pang Boss"), 1);
  EXPECT_EQ(r.Entity("EndScreen")->at("active"), true);
  EXPECT_EQ(r.Entity("Ship"), nullptr);
  EXPECT_EQ(r.log.find("Error in"), std::string::npos) << r.log;

  // Won: all three; lost: the rescue medal only. The merge keeps what was won, and the
  // completion stays.
  SaveData saved = Saved();
  ASSERT_TRUE(saved.achievementList.contains("LevelEnd"));
  EXPECT_EQ(*saved.achievementList.at("LevelEnd"), (Medals{true, true, true}));
  EXPECT_EQ(saved.levelCompleted, (std::map<std::string, bool>{{"LevelEnd", true}}));
}

TEST_F(LevelScenes, AWaveOfFourIsReleasedEveryHalfSecondActivatedAtTheEdgeAndRemoved) {
  RunResult r = RunScene(Scene("LevelWave"), "--frames 240");
  ASSERT_EQ(r.status, 0) << r.err;
  // Releases at 0, 0.5, 1 and 1.5 s, removals two seconds after each, the kill check at 2 s.
  // Each copy flies into the screen-edge volume 0.83 s after its release and its own
  // Activator's bound ActivateEnemy makes it a live enemy.
  ExpectInOrder(r, {"[0] Raider: enable", "[30] Raider: enable", "[50] Raider: on screen",
                    "[60] Raider: enable", "[80] Raider: on screen", "[90] Raider: enable",
                    "[110] Raider: on screen", "[120] Raider: disable", "[120] Wave chain lost",
                    "[140] Raider: on screen", "[150] Raider: disable", "[180] Raider: disable",
                    "[210] Raider: disable"});
  EXPECT_EQ(r.Count("Raider: enable"), 4);
  EXPECT_EQ(r.Count("Wave killed"), 0);
  const Json& wave = r.Entity("Wave")->at("children");
  ASSERT_EQ(wave.size(), 4u);
  for (const Json& enemy : wave) {
    EXPECT_EQ(enemy.at("tag"), "Enemy");
    EXPECT_EQ(enemy.at("active"), false);
    for (const Json& c : enemy.at("components")) {
      if (c.at("type") == "HealthSystem") {
        EXPECT_EQ(c.at("isSpawned"), true);
      }
    }
  }
}

TEST_F(LevelScenes, APassOverOneHumanBreaksOffAndAStopOverTheOtherRescuesIt) {
  RunResult r = RunScene(Scene("LevelRescue"), "--frames 260 --dump-every 30");
  ASSERT_EQ(r.status, 0) << r.err;
  // The ship crosses B in 0.75 s of its 1 s, then stops over A at 2 s; A entered at 112 is
  // rescued 61 frames (1 s of steps) later and destroyed 1.2 s after that.
  ExpectInOrder(r, {"[112] HumanA: enter Ship", "[173] Level: A rescued", "[245] HumanA: destroy"});
  EXPECT_EQ(r.Count("Level: B rescued"), 0);

  const Json* during = nullptr;  // the dump at 1 s, while the ship is over B
  for (const Json& d : r.dump)
    if (d.at("frame") == 60) during = &d;
  ASSERT_NE(during, nullptr);
  EXPECT_EQ(RunResult::Entity(*during, "Hud/LabelB")->at("active"), true);
  RunResult mid;
  mid.dump = *during;
  const float partial = mid.Component("Hud/TimerB", "FilledImage").at("fillAmount").get<float>();
  EXPECT_GT(partial, 0.3f);
  EXPECT_LT(partial, 0.9f);

  RunResult last;
  last.dump = r.dump.back();
  EXPECT_EQ(last.Entity("Hud/LabelB")->at("active"), false);
  EXPECT_EQ(last.Component("Hud/TimerB", "FilledImage").at("fillAmount"), 0);
  EXPECT_EQ(last.Component("Hud/TimerA", "FilledImage").at("fillAmount"), 1);
  EXPECT_EQ(last.Component("Hud/Score", "TextLabel").at("text"), "00000075");
  EXPECT_EQ(last.Entity("HumanA"), nullptr);
  EXPECT_NE(last.Entity("HumanB"), nullptr);
}

TEST_F(LevelScenes, CoinsSpawnedByAChestAreDrawnIntoTheMagnetAndPickedUp) {
  RunResult r = RunScene(Scene("LevelCoins"), "--frames 90");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.Count("[32] Level: coin"), 3) << r.log;
  EXPECT_EQ(r.Count("Level: coin"), 3);
  for (const Json& coin : r.Entity("Pool Group/Coin Group")->at("children"))
    EXPECT_EQ(coin.at("active"), false);  // back in the pool
  EXPECT_EQ(r.Component("Hud/Money", "TextLabel").at("text"), "$ 10");
  EXPECT_EQ(r.Component("Stats", "StatsManager").at("money"), 10);
}

// What the runner's --schema writes names every level component.
TEST(LevelSchema, CoversTheLevelTypes) {
  test::RegisterLevelTestTypes();
  const std::string schema = sw::WriteSchema(sw::Registry::Instance()).dump();
  for (const char* type :
       {"LevelManager", "HealthSystem", "DamagePlayer", "DeathSystem", "CreateObject", "EnemyWaves",
        "Activator", "HumanRescue", "CoinMovement", "Magnet", "CoinPickup"})
    EXPECT_NE(schema.find(std::string("component.") + type), std::string::npos) << type;
}

}  // namespace
}  // namespace starward

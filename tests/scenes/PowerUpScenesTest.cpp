// The power-up example scene, run as the headless runner runs it: the scene
// from tests/scenes/player/PowerUps.json (the stats store, the ship with its
// shield, laser and bomb, three enemies in reach, the panel's buttons at the
// lower right of the screen) on the headless platform, with the touches and
// keys of a timeline from tests/input fed to its input source and the
// timeline's clicks pressed between frames.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/World.h"
#include "engine/input/InputTimeline.h"
#include "engine/io/Files.h"
#include "engine/physics/Collider.h"
#include "engine/platform/headless/HeadlessPlatform.h"
#include "engine/scene/EngineTypes.h"
#include "engine/scene/Registry.h"
#include "engine/scene/SceneManager.h"
#include "engine/widgets/Button.h"
#include "engine/widgets/TextLabel.h"
#include "game/GameTypes.h"
#include "game/level/HealthSystem.h"
#include "game/player/Laser.h"
#include "tests/support/WorldFixture.h"

namespace starward {
namespace {

using Lines = std::vector<std::string>;

constexpr float kFrame = 1.0f / 60;

class PowerUpScenes : public ::testing::Test {
 protected:
  PowerUpScenes()
      : platform(sw::HeadlessPlatform::Install(world)), scenes(sw::SceneManager::Of(world)) {
    dir = std::filesystem::temp_directory_path() /
          ("starward-powerup-scenes-" +
           std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    sw::SetDataDirectory(dir);
    sw::RegisterEngineTypes(sw::Registry::Instance());
    RegisterGameTypes(sw::Registry::Instance());
    sw::test::QuietLog(world);
    world.Time().fixedDeltaTime = kFrame;
    scenes.GetSettings().workerThread = false;
  }
  ~PowerUpScenes() override {
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
  }

  /// Loads the scene with the timeline tests/input/NAME.
  void Start(const std::string& input) {
    const std::string file = std::string(STARWARD_TEST_DIR) + "/input/" + input;
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    timeline = sw::InputTimeline::Parse(text.str(), kFrame, file);
    timeline.QueueInput(*platform.input);
    scenes.LoadScene(std::string(STARWARD_TEST_DIR) + "/scenes/player/PowerUps.json");
  }
  /// Runs frames until `frame` has run; `eachFrame` sees the world after each.
  void RunTo(uint64_t frame, const std::function<void(uint64_t)>& eachFrame = {}) {
    sw::InputTimeline::Hooks hooks;
    hooks.click = [&](const std::string& path) { At(path).GetComponent<sw::Button>()->Click(); };
    while (world.FrameCount() <= frame) {
      timeline.RunHooks(world.FrameCount(), hooks);
      scenes.Poll();
      world.Tick(kFrame);
      if (eachFrame) eachFrame(world.FrameCount() - 1);
    }
  }

  sw::Entity& At(const std::string& path) {
    sw::Entity* e = world.FindByPath(path);
    if (!e) throw std::runtime_error("no entity '" + path + "'");
    return *e;
  }
  Lines Labels() {
    Lines out;
    for (const char* b : {"Shield", "Laser", "MegaBomb"})
      out.push_back(
          At(std::string("Canvas/") + b + "Button/Text").GetComponent<sw::TextLabel>()->text);
    return out;
  }
  bool Interactable(const std::string& button) {
    return At("Canvas/" + button + "Button").GetComponent<sw::Button>()->interactable;
  }
  bool ShieldUp() { return At("Ship/Shield").GetComponent<sw::Collider>()->Enabled(); }
  const Laser& Beam() { return *At("Ship/Laser").GetComponent<Laser>(); }
  float Health(const std::string& path) {
    return At(path).GetComponent<HealthSystem>()->CurrentHealth();
  }
  long Count(const std::string& line) {
    const Lines& log = world.GetLog().Captured();
    return std::count(log.begin(), log.end(), line);
  }
  Lines Errors() {
    Lines out;
    for (const std::string& line : world.GetLog().Captured())
      if (line.rfind("Error in ", 0) == 0 || line.rfind("Input: ", 0) == 0) out.push_back(line);
    return out;
  }

  std::filesystem::path dir;
  sw::World world;
  sw::HeadlessPlatform platform;
  sw::SceneManager& scenes;
  sw::InputTimeline timeline;
};

TEST_F(PowerUpScenes, BulletTimeFollowsTheFingerLiftedAndPutBack) {
  Start("PowerUpBulletTime.txt");
  std::vector<float> scales;
  std::vector<bool> shown;
  RunTo(70, [&](uint64_t) {
    scales.push_back(world.Time().timeScale);
    shown.push_back(At("Canvas/LaserButton").ActiveSelf());
  });
  // A lifted finger is still on the screen in its last frame.
  auto steering = [](uint64_t f) { return (f >= 10 && f <= 20) || (f >= 30 && f <= 40); };
  for (uint64_t f = 0; f < scales.size(); ++f) {
    SCOPED_TRACE("frame " + std::to_string(f));
    EXPECT_EQ(scales[f], steering(f) ? 1.0f : 0.25f);
    EXPECT_EQ(shown[f], !steering(f));
  }
  // The finger that rested on the laser button clicked it as it lifted.
  EXPECT_EQ(Labels(), (Lines{"S3", "L2", "M1"}));
  EXPECT_TRUE(Beam().IsFiring());
  EXPECT_TRUE(Errors().empty()) << Errors().front();
}

TEST_F(PowerUpScenes, EachButtonUsedUntilItsUsesAreSpent) {
  Start("PowerUpButtons.txt");
  RunTo(400);
  EXPECT_TRUE(ShieldUp());
  EXPECT_TRUE(Beam().IsFiring());
  EXPECT_EQ(Labels(), (Lines{"S0", "L0", "M0"}));
  for (const char* b : {"Shield", "Laser", "MegaBomb"}) EXPECT_FALSE(Interactable(b)) << b;

  RunTo(1500);  // about 6 s of game time in bullet time: everything has run its course
  EXPECT_FALSE(ShieldUp());
  EXPECT_FALSE(Beam().IsFiring());
  // The shield took the rammer and the enemy bullet, the beam the raider (once, whatever the
  // clicks while it fired), and the one bomb both.
  EXPECT_EQ(Health("Rammer"), 2000 - 1000 - 40);
  EXPECT_FALSE(At("Shot").ActiveSelf());
  EXPECT_EQ(Health("Raider"), 100 - 50 - 40);
  EXPECT_EQ(Count("treff"), 1);
  EXPECT_EQ(Count("Bombe sluppet"), 1);
  EXPECT_EQ(Count("Raider is hit by the bomb."), 1);
  EXPECT_EQ(Count("Rammer is hit by the bomb."), 1);
  EXPECT_TRUE(Errors().empty()) << Errors().front();
}

TEST_F(PowerUpScenes, TheTestKeysFireWithoutSpendingUses) {
  Start("PowerUpKeys.txt");
  RunTo(12);
  EXPECT_TRUE(ShieldUp());
  EXPECT_TRUE(Beam().IsFiring());
  EXPECT_EQ(Count("Bombe sluppet"), 1);
  EXPECT_EQ(Labels(), (Lines{"S3", "L3", "M1"}));
  for (const char* b : {"Shield", "Laser", "MegaBomb"}) EXPECT_TRUE(Interactable(b)) << b;
  EXPECT_TRUE(Errors().empty()) << Errors().front();
}

}  // namespace
}  // namespace starward

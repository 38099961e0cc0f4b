// The title screen's demo on two small scenes of tests/scenes/autopilot/attract:
// "Menu" (the store with 7 money, the scene loader, the title with an
// AttractMode after 1 s idle) and "DemoLevel" (a ship, a target, and a timer
// that ends the level after 2 s). The headless platform's scripted input sits
// below the autopilot; frames are 1/60 s and scene loads run in slices.

#include "game/ui/AttractMode.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "engine/core/World.h"
#include "engine/input/ScriptedInput.h"
#include "engine/io/Files.h"
#include "engine/platform/LocalAdService.h"
#include "engine/platform/headless/HeadlessPlatform.h"
#include "engine/scene/Registry.h"
#include "engine/scene/SceneManager.h"
#include "game/ads/AdvertCard.h"
#include "game/player/Autopilot.h"
#include "game/progress/SaveData.h"
#include "game/progress/SaveDataCodec.h"
#include "game/progress/SaveSystem.h"
#include "game/progress/StatsManager.h"
#include "tests/game/level/LevelTestFixture.h"
#include "tests/support/WorldFixture.h"

namespace starward {
namespace {

constexpr float kFrame = 1.0f / 60;

class AttractModeTest : public ::testing::Test {
 protected:
  AttractModeTest() : scenes(sw::SceneManager::Of(world)) {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    dir =
        std::filesystem::temp_directory_path() / ("starward-attract-" + std::string(info->name()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    sw::SetDataDirectory(dir);
    test::RegisterLevelTestTypes();
    sw::test::QuietLog(world);
    world.MakeCurrent();
    platform = sw::HeadlessPlatform::Install(world);
    // The scene loader asks the world's own scene manager.
    scenes.SetAssetRoot(STARWARD_TEST_DIR "/scenes/autopilot/attract");
    scenes.GetSettings().workerThread = false;
    scenes.LoadScene("Menu");
  }
  ~AttractModeTest() override {
    sw::SetDataDirectory({});
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
  }

  /// Runs frames until the active scene is `name` or `seconds` have passed; returns whether it
  /// got there.
  bool RunUntilScene(const std::string& name, float seconds) {
    for (int i = 0, n = static_cast<int>(seconds / kFrame); i < n; ++i) {
      if (world.ActiveSceneName() == name) return true;
      scenes.Poll();
      world.Tick(kFrame);
    }
    return world.ActiveSceneName() == name;
  }
  void Run(float seconds) {
    for (int i = 0, n = static_cast<int>(seconds / kFrame); i < n; ++i) {
      scenes.Poll();
      world.Tick(kFrame);
    }
  }
  SaveData Saved() const {
    std::optional<SaveData> data = SaveSystem::Load<SaveData>();
    EXPECT_TRUE(data.has_value());
    return data ? *data : SaveData{};
  }

  std::filesystem::path dir;
  sw::World world;
  sw::SceneManager& scenes;
  sw::HeadlessPlatform platform;
};

TEST_F(AttractModeTest, PlaysTheLevelWhenIdleReturnsAfterItsEndAndKeepsTheProgressAsItWas) {
  // A touch on the title screen puts the demo off: a second later it has not started.
  platform.input->Tap(30, 1, 10, 10);
  Run(1.2f);
  EXPECT_EQ(world.ActiveSceneName(), "Menu");

  ASSERT_TRUE(RunUntilScene("DemoLevel", 2));
  Run(0.5f);
  Autopilot* pilot = Autopilot::Find(world);
  ASSERT_NE(pilot, nullptr);
  EXPECT_TRUE(pilot->Steering());
  ASSERT_EQ(world.Input().TouchCount(), 1);
  EXPECT_GT(world.FindByPath("Ship")->Position().x, 0.5f) << "steered towards the target";

  // The level ends after 2 s; half a second of its end later, the title is back.
  Run(1);
  EXPECT_EQ(world.ActiveSceneName(), "DemoLevel");
  ASSERT_TRUE(RunUntilScene("Menu", 3));
  Run(0.2f);
  EXPECT_FALSE(pilot->Steering());
  EXPECT_EQ(world.Input().TouchCount(), 0);

  // The demo's completed level is in neither the store nor the player's save.
  StatsManager& stats = *StatsManager::instance;
  EXPECT_EQ(stats.levelCompleted.count("DemoLevel"), 0u);
  EXPECT_EQ(stats.money, 7);
  EXPECT_EQ(sw::DataDirectory(), dir);
  EXPECT_EQ(Saved().levelCompleted.count("DemoLevel"), 0u);
  EXPECT_TRUE(std::filesystem::exists(dir / "attract" / "save.dat")) << "the demo saved aside";
}

// An advert over the title takes every touch, so the title sees none; the player is watching the
// advert all the same, and the demo waits until it has gone.
TEST_F(AttractModeTest, AnAdvertOverTheTitleKeepsTheDemoOff) {
  sw::LocalAdService::Settings window;
  window.closeItself = false;
  sw::LocalAdService& ads = sw::LocalAdService::Install(world, window);
  ads.Initialize("game", true);
  AdvertCard::Ensure(world);
  ads.Show("video");
  Run(3);
  EXPECT_EQ(world.ActiveSceneName(), "Menu");
  ads.Close();
  EXPECT_TRUE(RunUntilScene("DemoLevel", 2));
}

TEST_F(AttractModeTest, ARealTouchDuringTheDemoReturnsToTheTitleAndThenReachesIt) {
  ASSERT_TRUE(RunUntilScene("DemoLevel", 3));
  Run(0.3f);
  const uint64_t touch = world.FrameCount() + 1;
  platform.input->TouchDown(touch, 4, 200, 300);
  ASSERT_TRUE(RunUntilScene("Menu", 1.5f)) << "back before the level's own end";
  Run(0.2f);
  ASSERT_EQ(world.Input().TouchCount(), 1);
  EXPECT_EQ(world.Input().GetTouch(0).fingerId, 4) << "the real finger, no longer swallowed";
  EXPECT_EQ(StatsManager::instance->levelCompleted.count("DemoLevel"), 0u);
}

}  // namespace
}  // namespace starward

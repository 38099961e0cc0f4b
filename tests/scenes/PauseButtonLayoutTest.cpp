// The level HUD's pause button on phones: at least 48 px on each side at 360 px across, inside
// the device's safe area (a notch at the top), clear of the money, and what a touch on it meets.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "engine/core/Entity.h"
#include "engine/core/World.h"
#include "engine/io/Files.h"
#include "engine/platform/headless/HeadlessPlatform.h"
#include "engine/render/Screen.h"
#include "engine/scene/EngineTypes.h"
#include "engine/scene/Registry.h"
#include "engine/scene/SceneManager.h"
#include "engine/widgets/Widget.h"
#include "engine/widgets/WidgetSystem.h"
#include "game/GameTypes.h"
#include "tests/support/HeadlessRun.h"
#include "tests/support/WorldFixture.h"

namespace starward::test {
namespace {

namespace fs = std::filesystem;

struct Phone {
  const char* name;
  int width, height;
  float notch;  // pixels the device covers at the top
};

class PauseButtonOn : public ::testing::TestWithParam<Phone> {};

TEST_P(PauseButtonOn, IsALargeTargetInsideTheSafeAreaThatTouchesReach) {
  const Phone phone = GetParam();
  sw::World world;
  [[maybe_unused]] sw::HeadlessPlatform platform = sw::HeadlessPlatform::Install(world);
  sw::SceneManager& scenes = sw::SceneManager::Of(world);
  TempDir data("starward-pause-layout");
  sw::RegisterEngineTypes(sw::Registry::Instance());
  RegisterGameTypes(sw::Registry::Instance());
  sw::test::QuietLog(world);
  sw::SetDataDirectory(data.Path());
  scenes.GetSettings().workerThread = false;
  scenes.SetAssetRoot((fs::path(STARWARD_TEST_DIR) / ".." / "assets").string());
  scenes.LoadScene("Level1");
  sw::Screen& screen = sw::Screen::Of(world);
  screen.SetSize(phone.width, phone.height);
  screen.SetSafeInsets({.top = phone.notch});
  world.Tick(1.0f / 60);

  auto rect = [&](const std::string& path) {
    const sw::Entity* e = world.FindByPath(path);
    EXPECT_NE(e, nullptr) << path;
    return e ? e->GetComponent<sw::Widget>()->ScreenRect() : sw::Rect{};
  };
  const sw::Rect pause = rect("Level/Hud/PauseArea/Pause");
  // 48 px on a phone 360 px across its short side, and as much more as the screen is larger.
  const float least = 48.0f * static_cast<float>(std::min(phone.width, phone.height)) / 360;
  EXPECT_GE(pause.Size().x, least - 0.01f);
  EXPECT_GE(pause.Size().y, least - 0.01f);
  EXPECT_LE(pause.max.y, phone.height - phone.notch + 0.01f);
  EXPECT_GE(pause.min.x, 0);
  EXPECT_LE(pause.max.x, phone.width);
  // The money's rect and the button's are apart; the score's centred digits leave the middle
  // of its rect free, and a touch there reaches the button.
  const sw::Rect money = rect("Level/Hud/Money");
  EXPECT_TRUE(money.min.x >= pause.max.x || money.max.y <= pause.min.y);
  const sw::Widget* hit =
      sw::WidgetSystem::Of(world).HitTest({(pause.min.x + pause.max.x) / 2, pause.min.y + 2});
  ASSERT_NE(hit, nullptr);
  EXPECT_EQ(hit->GetEntity().Path(), "Level/Hud/PauseArea/Pause");
}

INSTANTIATE_TEST_SUITE_P(
    Phones, PauseButtonOn,
    ::testing::Values(Phone{"Narrow", 360, 640, 0}, Phone{"TallWithNotch", 360, 780, 30},
                      Phone{"Wide", 540, 960, 0}, Phone{"Landscape", 640, 360, 0},
                      Phone{"LandscapeLarge", 1920, 1080, 0}),
    [](const ::testing::TestParamInfo<Phone>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace starward::test

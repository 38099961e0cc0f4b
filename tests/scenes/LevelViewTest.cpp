// What the main camera of a shipped level sees on a wide landscape screen: the
// ground reaches past both sides of the view at its depth, also with the camera
// at the ends of its sideways follow, so no band of bare background shows.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>

#include "engine/core/Entity.h"
#include "engine/core/World.h"
#include "engine/io/Files.h"
#include "engine/platform/headless/HeadlessPlatform.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "engine/scene/EngineTypes.h"
#include "engine/scene/Registry.h"
#include "engine/scene/SceneManager.h"
#include "game/GameTypes.h"
#include "game/player/CameraScript.h"
#include "tests/support/HeadlessRun.h"
#include "tests/support/WorldFixture.h"

namespace starward::test {
namespace {

namespace fs = std::filesystem;

TEST(LevelView, TheGroundCoversAWideLandscapeScreen) {
  for (int n = 1; n <= 8; ++n) {
    const std::string level = "Level" + std::to_string(n);
    SCOPED_TRACE(level);
    sw::World world;
    [[maybe_unused]] sw::HeadlessPlatform platform = sw::HeadlessPlatform::Install(world);
    sw::SceneManager& scenes = sw::SceneManager::Of(world);
    TempDir data("starward-level-view");
    sw::RegisterEngineTypes(sw::Registry::Instance());
    RegisterGameTypes(sw::Registry::Instance());
    sw::test::QuietLog(world);
    sw::SetDataDirectory(data.Path());
    scenes.GetSettings().workerThread = false;
    scenes.SetAssetRoot((fs::path(STARWARD_TEST_DIR) / ".." / "assets").string());
    scenes.LoadScene(level);
    sw::Screen::Of(world).SetSize(2400, 1000);  // 12:5, wider than the phones held sideways
    world.Tick(1.0f / 60);

    const sw::Camera* camera = sw::Camera::Main(world);
    const sw::Entity* ground = world.FindByPath("Ground");
    ASSERT_TRUE(camera && ground);
    const sw::Vec3 groundAt = ground->Position();
    const float groundHalfWidth = ground->LossyScale().x * 0.5f;  // a unit plane, scaled
    const float depth = camera->GetEntity().Position().y - groundAt.y;
    float follow = 0;  // how far the camera may move sideways from the middle
    if (const auto* script = camera->GetEntity().GetComponent<CameraScript>())
      follow = std::max(std::fabs(script->minX), std::fabs(script->maxX));
    for (float x : {0.0f, static_cast<float>(camera->PixelWidth())}) {
      const sw::Vec3 edge = camera->ScreenToWorldPoint({x, 0, depth});
      EXPECT_LT(std::fabs(edge.x - camera->GetEntity().Position().x) + follow,
                groundHalfWidth - std::fabs(groundAt.x))
          << "screen x " << x;
    }
  }
}

}  // namespace
}  // namespace starward::test

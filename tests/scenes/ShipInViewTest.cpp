// The ship of a shipped level stays in view: over screens of many shapes, with a finger held
// at every edge and corner, and through turns, resizes and full-screen toggles, its whole body
// (PlayerMovement's bodyMin to bodyMax about its position) lies on the screen, inside the
// device's insets, below the score and above the power-up row.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

#include "engine/core/Entity.h"
#include "engine/core/World.h"
#include "engine/input/ScriptedInput.h"
#include "engine/io/Files.h"
#include "engine/platform/headless/HeadlessPlatform.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "engine/scene/EngineTypes.h"
#include "engine/scene/Registry.h"
#include "engine/scene/SceneManager.h"
#include "engine/widgets/Widget.h"
#include "game/GameTypes.h"
#include "game/player/PlayerMovement.h"
#include "tests/support/HeadlessRun.h"
#include "tests/support/WorldFixture.h"

namespace starward::test {
namespace {

namespace fs = std::filesystem;

struct Size {
  int width, height;
  sw::Screen::Insets insets;
};

std::string Name(const Size& s) {
  return std::to_string(s.width) + "x" + std::to_string(s.height);
}

// Level 1 on a headless screen of the given size.
class LevelOnScreen {
 public:
  explicit LevelOnScreen(const Size& size)
      : platform(sw::HeadlessPlatform::Install(world)), data("starward-ship-view") {
    sw::RegisterEngineTypes(sw::Registry::Instance());
    RegisterGameTypes(sw::Registry::Instance());
    sw::test::QuietLog(world);
    sw::SetDataDirectory(data.Path());
    Resize(size);
    sw::SceneManager& scenes = sw::SceneManager::Of(world);
    scenes.GetSettings().workerThread = false;
    scenes.SetAssetRoot((fs::path(STARWARD_TEST_DIR) / ".." / "assets").string());
    scenes.LoadScene("Level1");
    ship = world.FindWithTag("Player");
    movement = ship ? ship->GetComponent<PlayerMovement>() : nullptr;
    if (!movement) throw std::runtime_error("Level1 has no steered ship");
  }

  void Resize(const Size& size) {
    platform.screen->SetSize(size.width, size.height);
    platform.screen->SetSafeInsets(size.insets);
  }

  void Frames(int n) {
    for (int i = 0; i < n; ++i) world.Tick(1.0f / 60);
  }

  // The part of the screen the ship may use, found from the screen and the HUD alone.
  sw::Rect Field() {
    const sw::Screen& s = *platform.screen;
    const sw::Screen::Insets& in = s.SafeInsets();
    sw::Rect field{
        {in.left, in.bottom},
        {static_cast<float>(s.Width()) - in.right, static_cast<float>(s.Height()) - in.top}};
    field.max.y = std::min(
        field.max.y,
        world.FindByPath("Level/Hud/Score")->GetComponent<sw::Widget>()->ScreenRect().min.y);
    field.min.y = std::max(
        field.min.y,
        world.FindByPath("Level/Hud/PowerUps")->GetComponent<sw::Widget>()->ScreenRect().max.y);
    return field;
  }

  // The ship's body on the screen, in pixels.
  sw::Rect Body() {
    const sw::Camera& camera = *sw::Camera::Main(world);
    const sw::Vec3 at = ship->Position();
    const sw::Vec3 a = camera.WorldToScreenPoint(at + movement->bodyMin);
    const sw::Vec3 b = camera.WorldToScreenPoint(at + movement->bodyMax);
    return {{std::min(a.x, b.x), std::min(a.y, b.y)}, {std::max(a.x, b.x), std::max(a.y, b.y)}};
  }

  void ExpectInside(const std::string& when) {
    constexpr float kPixel = 0.5f;  // rounding of the conversions
    const sw::Rect field = Field(), body = Body();
    EXPECT_TRUE(body.min.x >= field.min.x - kPixel && body.max.x <= field.max.x + kPixel &&
                body.min.y >= field.min.y - kPixel && body.max.y <= field.max.y + kPixel)
        << when << ": the body spans x " << body.min.x << " to " << body.max.x << ", y "
        << body.min.y << " to " << body.max.y << "; the field x " << field.min.x << " to "
        << field.max.x << ", y " << field.min.y << " to " << field.max.y;
  }

  sw::World world;
  sw::HeadlessPlatform platform;
  TempDir data;
  sw::Entity* ship = nullptr;
  PlayerMovement* movement = nullptr;
};

const Size kScreens[] = {
    {540, 960, {}},                                         // the portrait default
    {1080, 2400, {.top = 96, .bottom = 48}},                // a tall phone with a notch
    {720, 1280, {}},                                        // the browser test's phone
    {2400, 1080, {.left = 96, .right = 96, .bottom = 40}},  // that phone held sideways
    {1280, 720, {}},                                        // a desktop window
    {800, 600, {}},                                         // a small one
    {1920, 1080, {}},                                       // full screen
    {600, 1000, {}},                                        // a narrowed portrait window
    {768, 1024, {}},                                        // a tablet
};

TEST(ShipInView, AFingerHeldAtEveryEdgeAndCornerKeepsTheWholeBodyInTheField) {
  for (const Size& size : kScreens) {
    SCOPED_TRACE(Name(size));
    LevelOnScreen level(size);
    sw::World& world = level.world;
    sw::ScriptedInput& input = *level.platform.input;
    const float w = static_cast<float>(size.width) - 1, h = static_cast<float>(size.height) - 1;
    const sw::Vec2 spots[] = {{0, 0}, {w / 2, 0}, {w, 0}, {w, h / 2},
                              {w, h}, {w / 2, h}, {0, h}, {0, h / 2}};
    int finger = 0;
    for (const sw::Vec2& spot : spots) {
      const uint64_t at = world.FrameCount();
      input.TouchDown(at, finger, spot.x, spot.y);
      input.TouchUp(at + 45, finger);
      ++finger;
      for (int i = 0; i < 50; ++i) {
        level.Frames(1);
        if (i % 5 == 4)
          level.ExpectInside("finger at " + std::to_string(spot.x) + ", " + std::to_string(spot.y) +
                             ", frame " + std::to_string(i));
      }
    }
  }
}

TEST(ShipInView, ThroughTurnsResizesAndFullScreenTogglesTheBodyStaysInTheField) {
  // Each step: the new screen, and where a finger then rests (none: lifted) for a second.
  struct Step {
    const char* what;
    Size size;
    bool finger;
    float u, v;  // the finger's spot as shares of the screen's width and height
  } steps[] = {
      {"landscape, finger at the top right", {2400, 1080, {.left = 96, .right = 96}}, true, 1, 1},
      {"turned to portrait, lifted", {1080, 2400, {.top = 96, .bottom = 48}}, false, 0, 0},
      {"finger at the bottom left", {1080, 2400, {.top = 96, .bottom = 48}}, true, 0, 0},
      {"turned back, lifted", {2400, 1080, {.left = 96, .right = 96}}, false, 0, 0},
      {"a desktop window, finger at the right", {1280, 720, {}}, true, 1, 0.5f},
      {"narrowed while the finger is held", {600, 720, {}}, true, 1, 0.5f},
      {"narrowed further, lifted", {400, 720, {}}, false, 0, 0},
      {"full screen (F11)", {1920, 1080, {}}, true, 0, 1},
      {"back to the window (F11 again)", {540, 960, {}}, false, 0, 0},
      {"finger at the top", {540, 960, {}}, true, 0.5f, 1},
  };
  LevelOnScreen level(steps[0].size);
  sw::ScriptedInput& input = *level.platform.input;
  bool down = false;
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    level.Resize(step.size);
    const uint64_t now = level.world.FrameCount();
    const float x = step.u * static_cast<float>(step.size.width - 1);
    const float y = step.v * static_cast<float>(step.size.height - 1);
    if (step.finger && !down) input.TouchDown(now, 0, x, y);
    if (step.finger && down) input.TouchMove(now, 0, x, y);
    if (!step.finger && down) input.TouchUp(now, 0);
    down = step.finger;
    // The next physics step puts the ship inside: at a quarter of the speed (no finger) it
    // comes within five frames.
    level.Frames(6);
    level.ExpectInside("just after the change");
    for (int i = 0; i < 60; ++i) {
      level.Frames(1);
      if (i % 10 == 9) level.ExpectInside("frame " + std::to_string(i));
    }
  }
}

// The same from the command line: the input timeline turns the screen while a finger holds the
// ship at a corner, and the dump shows the ship back inside the upright view.
TEST(ShipInView, TheRunnersScreenEventTurnsThePhoneMidRun) {
  TempDir dir("starward-ship-turn");
  {
    std::ofstream(dir.Path() / "turn.txt") << "0 screen 2400 1080\n"
                                              "10 down 0 2399 1079\n"
                                              "70 up 0\n"
                                              "71 screen 540 960\n";
  }
  const HeadlessRun run = RunHeadless(dir.Path(), "--scene Level1 --frames 80 --input \"" +
                                                      (dir.Path() / "turn.txt").string() + "\"");
  ASSERT_EQ(run.status, 0) << run.err;
  const sw::Json& ship = DumpEntity(run.dump, "Level/Ship");
  const sw::Json& eye = DumpEntity(run.dump, "Level/Main Camera");
  const float x = ship["world"]["position"][0].get<float>();
  const float z = ship["world"]["position"][2].get<float>();
  const float eyeX = eye["world"]["position"][0].get<float>();
  // Upright at 9:16 the view reaches 6.5 units either side of the camera and 11.5 ahead; the
  // body is 1 wide each way and reaches 1.05 ahead, the score band takes 1.4 more.
  EXPECT_LE(std::fabs(x - eyeX), 5.5f + 1e-3f) << "x " << x << ", camera at " << eyeX;
  EXPECT_LE(z, 11.55f - 1.44f - 1.05f + 1e-2f);
  EXPECT_GT(x, 3) << "the ship was at the right, and stays on that side";
}

}  // namespace
}  // namespace starward::test

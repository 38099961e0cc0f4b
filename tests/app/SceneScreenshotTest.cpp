// Screenshots of a scene file under Xvfb with Mesa's software renderer. The
// test process runs itself again under xvfb-run with STARWARD_SHOT set, and
// that inner run (SceneShot.DISABLED_Render, run only then) loads the scene,
// draws its frames through the desktop platform and writes the PNG that the
// outer test checks. Needs xvfb-run (scripts/deps installs it).

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>

#include "engine/core/World.h"
#include "engine/platform/sdl/DesktopPlatform.h"
#include "engine/render/ImageFile.h"
#include "engine/render/Texture.h"
#include "engine/scene/EngineTypes.h"
#include "engine/scene/Registry.h"
#include "engine/scene/SceneManager.h"
#include "game/GameTypes.h"
#include "game/player/Autopilot.h"
#include "tests/app/SceneScreenshot.h"

namespace sw {
namespace {

// The inner run: STARWARD_SHOT="SCENE WIDTH HEIGHT FRAMES PNG [autopilot]".
TEST(SceneShot, DISABLED_Render) {
  const char* shot = std::getenv("STARWARD_SHOT");
  ASSERT_TRUE(shot);
  std::istringstream in(shot);
  std::string scene, png;
  DesktopOptions options;
  std::string steering;
  in >> scene >> options.width >> options.height >> options.frames >> png >> steering;
  options.screenshot = png;
  options.dataDir = std::filesystem::path(png).parent_path().string();
  RegisterEngineTypes(Registry::Instance());
  starward::RegisterGameTypes(Registry::Instance());
  World world;
  DesktopPlatform platform(world, options);
  SceneManager scenes(world, STARWARD_ASSETS_DIR, Registry::Instance());
  scenes.LoadScene(scene);
  if (steering == "autopilot") starward::Autopilot::Engage(world);
  EXPECT_EQ(platform.Run(), 0);
}

}  // namespace

std::unique_ptr<Texture> SceneScreenshot(const std::string& scene, int width, int height,
                                         int frames, bool autopilot) {
  const std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                    ("starward-shot-" + std::to_string(getpid()) + "-" +
                                     std::to_string(width) + "x" + std::to_string(height));
  std::filesystem::create_directories(dir);
  const std::filesystem::path png = dir / "shot.png";
  std::filesystem::remove(png);
  const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
  // As the render-check run: leaks of the GL driver are not ours, and the lock
  // keeps two Xvfb servers from racing for one display number.
  const std::string command =
      "STARWARD_SHOT=\"" + scene + " " + std::to_string(width) + " " + std::to_string(height) +
      " " + std::to_string(frames) + " " + png.string() + (autopilot ? " autopilot" : "") +
      "\" ASAN_OPTIONS=detect_leaks=0 flock /tmp/starward-xvfb.lock xvfb-run -a -s \"-screen 0 "
      "1920x1920x24\" \"" +
      self + "\" --gtest_also_run_disabled_tests --gtest_filter=SceneShot.DISABLED_Render > \"" +
      (dir / "log.txt").string() + "\" 2>&1";
  if (std::system(command.c_str()) != 0 || !std::filesystem::exists(png)) return nullptr;
  auto image = std::make_unique<Texture>(ImageFile::Load(png));
  if (!std::getenv("STARWARD_KEEP_SHOTS")) std::filesystem::remove_all(dir);
  return image;
}

}  // namespace sw

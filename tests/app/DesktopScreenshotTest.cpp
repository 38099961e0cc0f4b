// Runs the windowed game's render-check scene under Xvfb with Mesa's software
// renderer, takes its --screenshot and checks the pixels the scene promises
// (app/starward/RenderCheckScene.h), then again with the inspector open over
// it. Needs xvfb-run (scripts/deps installs it).

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include <unistd.h>

#include "engine/render/ImageFile.h"

namespace sw {
namespace {

struct Rgb {
  int r, g, b;
};

// Runs the desktop build on the render-check scene for 5 frames with `extra`
// arguments and loads its screenshot; null when the run fails (see log.txt).
Texture* RunRenderCheck(const std::filesystem::path& dir, const std::string& extra) {
  std::filesystem::create_directories(dir);
  const std::filesystem::path png = dir / "render-check.png";
  std::filesystem::remove(png);
  // The GL driver keeps allocations until exit that the leak checker would
  // report; the game's own code is leak-checked by the in-process tests. The
  // lock keeps two Xvfb servers from racing for one display number.
  const std::string command =
      "ASAN_OPTIONS=detect_leaks=0 flock /tmp/starward-xvfb.lock xvfb-run -a -s \"-screen 0 "
      "1280x720x24\" \"" +
      std::string(STARWARD_DESKTOP) + "\" --builtin render-check --frames 5 --screenshot \"" +
      png.string() + "\" --data-dir \"" + dir.string() + "\" " + extra + " > \"" +
      (dir / "log.txt").string() + "\" 2>&1";
  if (std::system(command.c_str()) != 0) return nullptr;
  return new Texture(ImageFile::Load(png));
}

// The pixel at (x, y) counted from the lower-left corner, as the scene places things.
Rgb PixelAt(const Texture& image, int x, int y) {
  const size_t i = (static_cast<size_t>(image.height - 1 - y) * image.width + x) * 4;
  return {image.pixels[i], image.pixels[i + 1], image.pixels[i + 2]};
}

class DesktopScreenshotTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // ctest runs each test as its own process, maybe at the same time: each
    // gets its own folder.
    dir_ = new std::filesystem::path(std::filesystem::temp_directory_path() /
                                     ("starward-screenshot-" + std::to_string(getpid())));
    image_ = RunRenderCheck(*dir_, "");
  }
  static void TearDownTestSuite() {
    if (image_) std::filesystem::remove_all(*dir_);
    delete image_;
    delete dir_;
  }

  void SetUp() override {
    ASSERT_NE(image_, nullptr) << "the desktop run failed; see " << (*dir_ / "log.txt").string();
    ASSERT_EQ(image_->width, 540);
    ASSERT_EQ(image_->height, 960);
  }

  static Rgb At(int x, int y) { return PixelAt(*image_, x, y); }

  static inline std::filesystem::path* dir_ = nullptr;
  static inline Texture* image_ = nullptr;
};

TEST_F(DesktopScreenshotTest, MeshesAppearWhereTheCameraConversionPutsThem) {
  const Rgb box = At(135, 720);
  EXPECT_EQ(box.r, 255);
  EXPECT_EQ(box.g, 0);
  EXPECT_EQ(box.b, 0);
  // The box is about 83 pixels across at that depth: 60 pixels away is background.
  for (Rgb outside : {At(75, 720), At(195, 720), At(135, 660), At(135, 780)})
    EXPECT_EQ(outside.r + outside.g + outside.b, 0);
  // The lit sphere is green, brightest towards the light and never black in its middle.
  const Rgb sphere = At(270, 300);
  EXPECT_GT(sphere.g, 100);
  EXPECT_LT(sphere.r, 40);
  EXPECT_LT(sphere.b, 40);
}

TEST_F(DesktopScreenshotTest, ParticlesAreRoundCameraFacingQuads) {
  const Rgb middle = At(405, 720);
  EXPECT_EQ(middle.b, 255);
  EXPECT_LT(middle.r + middle.g, 10);
  // Round, not square: the quad's corner is empty while its edge middle still has colour.
  const int half = 83;  // 2 units at 10 units' depth, halved
  EXPECT_EQ(At(405 + half - 4, 720 + half - 4).b, 0);
  EXPECT_GT(At(405 + half / 2, 720).b, 200);
}

TEST_F(DesktopScreenshotTest, TextLabelsDrawGlyphs) {
  // Inside the label's rect some pixels are ink and most are background.
  int ink = 0, total = 0;
  for (int y = 420; y < 540; ++y)
    for (int x = 20; x < 520; ++x, ++total) ink += At(x, y).r > 200 && At(x, y).g > 200;
  EXPECT_GT(ink, total / 50);
  EXPECT_LT(ink, total / 3);
  // Nothing is drawn outside it in that band.
  EXPECT_EQ(At(10, 480).r, 0);
}

TEST_F(DesktopScreenshotTest, AWidgetGroupsOpacityMultipliesItsWidgets) {
  for (Rgb p : {At(100, 100), At(45, 45), At(155, 155)}) {
    EXPECT_NEAR(p.r, 128, 2);
    EXPECT_NEAR(p.g, 128, 2);
    EXPECT_NEAR(p.b, 128, 2);
  }
  EXPECT_EQ(At(170, 100).r, 0);
}

// Small meshes drawn merged (transformed on the CPU, back faces dropped there)
// must give the picture the instanced draws give, up to rounding. The
// render-check scene's box and sphere are small enough to be merged.
TEST_F(DesktopScreenshotTest, MergedAndInstancedMeshesDrawTheSamePixels) {
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("starward-merged-" + std::to_string(getpid()));
  std::unique_ptr<Texture> merged(RunRenderCheck(dir, "--merged-meshes"));
  ASSERT_NE(merged, nullptr) << "the desktop run failed; see " << (dir / "log.txt").string();
  ASSERT_EQ(merged->pixels.size(), image_->pixels.size());
  // A pixel on a shape's edge may fall either way when the two paths round a
  // corner's position differently; anything more is a fault.
  size_t differing = 0;
  for (size_t i = 0; i < image_->pixels.size(); ++i)
    differing += std::abs(image_->pixels[i] - merged->pixels[i]) > 2;
  EXPECT_LT(differing, 50u);
  std::filesystem::remove_all(dir);
}

// The inspector opened from the first frame draws its window over the scene:
// the top half of the screen, where the red box would be, and nothing below.
TEST(DesktopInspectorScreenshot, TheInspectorWindowDrawsOverTheTopOfTheScene) {
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("starward-inspector-" + std::to_string(getpid()));
  std::unique_ptr<Texture> image(RunRenderCheck(dir, "--inspector"));
  ASSERT_NE(image, nullptr) << "the desktop run failed; see " << (dir / "log.txt").string();
  ASSERT_EQ(image->width, 540);
  ASSERT_EQ(image->height, 960);
  // The focused window's title bar, 8 pixels from the top-left corner.
  const Rgb title = PixelAt(*image, 270, 960 - 1 - 16);
  EXPECT_NEAR(title.r, 41, 3);
  EXPECT_NEAR(title.g, 74, 3);
  EXPECT_NEAR(title.b, 122, 3);
  // The red box is under the nearly opaque window background now.
  const Rgb box = PixelAt(*image, 135, 720);
  EXPECT_LT(box.r, 60);
  // The entity list writes light text on that background.
  int ink = 0;
  for (int y = 700; y < 920; ++y)
    for (int x = 12; x < 300; ++x) {
      const Rgb p = PixelAt(*image, x, y);
      ink += p.r > 180 && p.g > 180 && p.b > 180;
    }
  EXPECT_GT(ink, 100);
  // Below the window the scene is drawn as without it: the green sphere.
  const Rgb sphere = PixelAt(*image, 270, 300);
  EXPECT_GT(sphere.g, 100);
  EXPECT_LT(sphere.r, 40);
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace sw

// Runs the windowed game's render-check scene under Xvfb with Mesa's software
// renderer, takes its --screenshot and checks the pixels the scene promises
// (app/starward/RenderCheckScene.h). Needs xvfb-run (scripts/deps installs it).

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <unistd.h>

#include "engine/render/ImageFile.h"

namespace sw {
namespace {

struct Rgb {
  int r, g, b;
};

class DesktopScreenshotTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // ctest runs each test as its own process, maybe at the same time: each
    // gets its own folder, and the lock keeps two Xvfb servers from racing for
    // one display number.
    const std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                      ("starward-screenshot-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    path_ = new std::filesystem::path(dir / "render-check.png");
    std::filesystem::remove(*path_);
    // The GL driver keeps allocations until exit that the leak checker would
    // report; the game's own code is leak-checked by the in-process tests.
    const std::string command =
        "ASAN_OPTIONS=detect_leaks=0 flock /tmp/starward-xvfb.lock xvfb-run -a -s \"-screen 0 "
        "1280x720x24\" \"" +
        std::string(STARWARD_DESKTOP) + "\" --builtin render-check --frames 5 --screenshot \"" +
        path_->string() + "\" --data-dir \"" + dir.string() + "\" > \"" +
        (dir / "log.txt").string() + "\" 2>&1";
    status_ = std::system(command.c_str());
    if (status_ == 0) image_ = new Texture(ImageFile::Load(*path_));
  }
  static void TearDownTestSuite() {
    if (status_ == 0) std::filesystem::remove_all(path_->parent_path());
    delete image_;
    delete path_;
  }

  void SetUp() override {
    ASSERT_EQ(status_, 0) << "the desktop run failed; see "
                          << (path_->parent_path() / "log.txt").string();
    ASSERT_EQ(image_->width, 540);
    ASSERT_EQ(image_->height, 960);
  }

  // The pixel at (x, y) counted from the lower-left corner, as the scene places things.
  static Rgb At(int x, int y) {
    const size_t i = (static_cast<size_t>(image_->height - 1 - y) * image_->width + x) * 4;
    return {image_->pixels[i], image_->pixels[i + 1], image_->pixels[i + 2]};
  }

  static inline std::filesystem::path* path_ = nullptr;
  static inline Texture* image_ = nullptr;
  static inline int status_ = -1;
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

}  // namespace
}  // namespace sw

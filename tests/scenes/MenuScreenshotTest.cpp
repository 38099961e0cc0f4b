// The shipped menu drawn through the desktop platform under Xvfb with Mesa's
// software renderer: the title screen as a player sees it, on the reference
// phone and on a taller one, not a blank frame.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/render/Texture.h"
#include "tests/app/SceneScreenshot.h"

namespace starward::test {
namespace {

using sw::PixelAt;
using sw::Rgb;

struct Phone {
  const char* name;
  int width, height;
};

class MenuScreenshot : public ::testing::TestWithParam<Phone> {};

TEST_P(MenuScreenshot, TheTitleScreenIsDrawn) {
  const Phone p = GetParam();
  std::unique_ptr<sw::Texture> shot = sw::SceneScreenshot(
      std::string(STARWARD_TEST_DIR) + "/../assets/scenes/Menu.json", p.width, p.height, 40);
  ASSERT_NE(shot, nullptr) << "the window run failed (STARWARD_KEEP_SHOTS=1 keeps its log)";
  ASSERT_EQ(shot->width, p.width);
  ASSERT_EQ(shot->height, p.height);

  // The play button, orange, low on the screen, and the dark background beside it.
  const Rgb play = PixelAt(*shot, 130, 300);
  EXPECT_GT(play.r, 200);
  EXPECT_GT(play.g, 100);
  EXPECT_LT(play.b, 80);
  const Rgb side = PixelAt(*shot, 30, 300);
  EXPECT_LT(side.r + side.g + side.b, 90);
  // The money's plate at the top right, a cool dark blue below the top edge.
  const Rgb plate = PixelAt(*shot, 330, p.height - 52);
  EXPECT_GT(plate.b, plate.r + 20);
  // The ship turning between the title and the buttons: lit pixels about the middle.
  int lit = 0;
  for (int y = p.height / 2 - 60; y < p.height / 2 + 80; y += 4)
    for (int x = 150; x < 390; x += 4) {
      const Rgb c = PixelAt(*shot, x, y);
      if (c.r + c.g + c.b > 300) ++lit;
    }
  EXPECT_GT(lit, 40);
}

INSTANTIATE_TEST_SUITE_P(Phones, MenuScreenshot,
                         ::testing::Values(Phone{"Reference540x960", 540, 960},
                                           Phone{"Tall540x1170", 540, 1170}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace starward::test

// The local advert drawn for real through the desktop platform under Xvfb:
// a white screen of the game under it, an advert shown 0.1 s in. What a
// player sees is the card of our own over the whole screen (none of the
// white left), its title, and the countdown in place of the close button.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/render/Texture.h"
#include "tests/app/SceneScreenshot.h"

namespace starward::test {
namespace {

using sw::PixelAt;
using sw::Rgb;

class AdvertScreenshot : public ::testing::TestWithParam<std::pair<int, int>> {};

TEST_P(AdvertScreenshot, TheCardCoversTheGameWithItsTitleAndCountdown) {
  const auto [w, h] = GetParam();
  std::unique_ptr<sw::Texture> shot =
      sw::SceneScreenshot(std::string(STARWARD_TEST_DIR) + "/scenes/AdvertShot.json", w, h, 60);
  ASSERT_NE(shot, nullptr) << "the window run failed (STARWARD_KEEP_SHOTS=1 keeps its log)";
  int white = 0, cyan = 0, ink = 0;
  for (int y = 0; y < h; y += 2)
    for (int x = 0; x < w; x += 2) {
      const Rgb c = PixelAt(*shot, x, y);
      // Off the card, in the bands above and below it, nothing but the dark backdrop.
      if (y < h / 2 - 360 || y > h / 2 + 360) white += c.r > 200 && c.g > 200 && c.b > 200;
      // The title, in the upper part of the card.
      if (y > h / 2) cyan += c.r < 140 && c.g > 180 && c.b > 220;
      // The countdown's grey-blue letters near the card's foot.
      if (y < h / 2 - 150 && y > h / 2 - 330) ink += c.b > 150 && c.r > 110 && c.r < 190;
    }
  EXPECT_LT(white, 50) << "the game shows through the advert";
  EXPECT_GT(cyan, 200) << "no title";
  EXPECT_GT(ink, 50) << "no countdown";
  // The card itself, a dark blue, at the middle of the screen.
  const Rgb card = PixelAt(*shot, w / 2, h / 2 - 60);
  EXPECT_GT(card.b, card.r + 20);
  EXPECT_LT(card.r + card.g + card.b, 200);
}

INSTANTIATE_TEST_SUITE_P(Phones, AdvertScreenshot, sw::PhoneScreens(), sw::PhoneName);

}  // namespace
}  // namespace starward::test

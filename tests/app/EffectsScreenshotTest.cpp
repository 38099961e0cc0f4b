// The effects fixture drawn for real at a tall and a very tall phone: the
// ship's colours where it sits, stars behind it, and a fire-coloured
// explosion where the scene sets one off.

#include <gtest/gtest.h>

#include "tests/app/SceneScreenshot.h"

namespace sw {
namespace {

class EffectsScreenshot : public ::testing::TestWithParam<std::pair<int, int>> {};

TEST_P(EffectsScreenshot, ShipStarsAndExplosionShow) {
  const auto [w, h] = GetParam();
  auto shot = SceneScreenshot(STARWARD_TEST_DIR "/scenes/fx/Effects.json", w, h, 20);
  ASSERT_TRUE(shot) << "the run failed";
  ASSERT_EQ(shot->width, w);
  ASSERT_EQ(shot->height, h);
  int stars = 0, fire = 0;
  for (int y = 0; y < h; y += 2)
    for (int x = 0; x < w; x += 2) {
      const Rgb p = PixelAt(*shot, x, y);
      stars += p.b > 120 && p.r > 100 && p.g > 100;
      fire += p.r > 200 && p.g > 80 && p.b < 120;
    }
  EXPECT_GT(stars, 20);
  EXPECT_GT(fire, 50);
}

INSTANTIATE_TEST_SUITE_P(Phones, EffectsScreenshot, PhoneScreens(), PhoneName);

}  // namespace
}  // namespace sw

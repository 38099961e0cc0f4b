// The first level drawn for real at a 9:16 and a 9:21 phone, two seconds in,
// with the power-up panel up (no finger on the screen): the score is drawn in
// the top band, the three power-up buttons lie wholly inside the screen, and
// they stay below the row the ship starts on, where the camera puts it.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "tests/app/SceneScreenshot.h"

namespace sw {
namespace {

struct Box {
  int minX = 1 << 20, minY = 1 << 20, maxX = -1, maxY = -1;
  void Add(int x, int y) {
    minX = std::min(minX, x), minY = std::min(minY, y);
    maxX = std::max(maxX, x), maxY = std::max(maxY, y);
  }
  bool Empty() const { return maxX < 0; }
};

class LevelScreenshot : public ::testing::TestWithParam<std::pair<int, int>> {};

TEST_P(LevelScreenshot, ScoreShowsAndButtonsStayInsideAndBelowTheShip) {
  const auto [w, h] = GetParam();
  auto shot = SceneScreenshot(STARWARD_ASSETS_DIR "/scenes/Level1.json", w, h, 120);
  ASSERT_TRUE(shot) << "the run failed";
  // The score's white digits in the top band's left half.
  int ink = 0;
  for (int y = h * 92 / 100; y < h; ++y)
    for (int x = 0; x < w / 2; ++x) {
      const Rgb p = PixelAt(*shot, x, y);
      ink += p.r > 200 && p.g > 200 && p.b > 200;
    }
  EXPECT_GT(ink, 100) << "the score is drawn";
  // The shield (blue), laser (magenta) and bomb (orange) buttons.
  Box buttons[3];
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const Rgb p = PixelAt(*shot, x, y);
      if (p.r < 80 && p.g > 130 && p.b > 200) buttons[0].Add(x, y);
      if (p.r > 180 && p.g < 100 && p.b > 170) buttons[1].Add(x, y);
      if (p.r > 200 && p.g > 100 && p.g < 140 && p.b < 60) buttons[2].Add(x, y);
    }
  // The ship starts at z = -7 under a camera 20 units up with a 60-degree
  // view that keeps a 9:16 screen's width: its row in pixels from the bottom.
  const float halfWidth = 20 * std::tan(30 * 3.14159265f / 180) * 9 / 16;
  const float halfHeight = halfWidth * static_cast<float>(h) / static_cast<float>(w);
  const float shipRow = static_cast<float>(h) * 0.5f * (1 - 7 / halfHeight);
  for (const Box& b : buttons) {
    ASSERT_FALSE(b.Empty());
    EXPECT_GT(b.minX, 2);
    EXPECT_LT(b.maxX, w - 3);
    EXPECT_GT(b.minY, 2);
    EXPECT_GT(b.maxX - b.minX, w / 6) << "big enough to touch";
    EXPECT_LT(static_cast<float>(b.maxY), shipRow - 20) << "apart from the ship's row";
  }
}

INSTANTIATE_TEST_SUITE_P(Phones, LevelScreenshot, PhoneScreens(), PhoneName);

}  // namespace
}  // namespace sw

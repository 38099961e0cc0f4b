#pragma once

#include <memory>
#include <string>
#include <utility>

#include <gtest/gtest.h>

#include "engine/render/Texture.h"

namespace sw {

struct Rgb {
  int r, g, b;
};

/// The pixel at (x, y) counted from the lower-left corner, as scenes place things.
inline Rgb PixelAt(const Texture& t, int x, int y) {
  const size_t i = (static_cast<size_t>(t.height - 1 - y) * t.width + x) * 4;
  return {t.pixels[i], t.pixels[i + 1], t.pixels[i + 2]};
}

/// Draws `frames` frames of the scene file `scene` (a path) at width x height
/// through the desktop platform under Xvfb and returns the last one; null when
/// the run fails. With `autopilot` the autopilot steers in place of a finger.
/// STARWARD_KEEP_SHOTS=1 keeps the PNG in the temporary folder.
std::unique_ptr<Texture> SceneScreenshot(const std::string& scene, int width, int height,
                                         int frames, bool autopilot = false);

/// Phone screens to draw at: 9:16 and 9:21 portrait, named "540x960" and so on.
inline auto PhoneScreens() {
  return ::testing::Values(std::pair{540, 960}, std::pair{540, 1260});
}
inline std::string PhoneName(const ::testing::TestParamInfo<std::pair<int, int>>& info) {
  return std::to_string(info.param.first) + "x" + std::to_string(info.param.second);
}

}  // namespace sw

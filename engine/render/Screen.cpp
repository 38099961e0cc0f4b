/*
 * Keeps one validated screen size and one set of insets per world, as a service.
 */
#include "engine/render/Screen.h"

#include <cmath>
#include <memory>
#include <string>

#include "engine/core/Errors.h"
#include "engine/core/Services.h"
#include "engine/core/World.h"

namespace sw {

Screen& Screen::Of(World& world) {
  Services& services = world.GetServices();
  if (Screen* screen = services.Find<Screen>()) return *screen;
  auto screen = std::make_shared<Screen>();
  services.Set(screen);
  return *screen;
}

void Screen::SetSize(int width, int height) {
  // Checked before anything is stored, so a rejected call leaves the old size, and Aspect does not
  // divide by zero.
  if (width < 1 || height < 1)
    throw EngineError("screen size must be at least 1x1 pixels, got " + std::to_string(width) +
                      "x" + std::to_string(height));
  width_ = width;
  height_ = height;
}

void Screen::SetSafeInsets(Insets insets) {
  // Negated so that NaN, which fails the comparison, is refused too.
  for (float v : {insets.left, insets.right, insets.top, insets.bottom})
    if (!(v >= 0 && std::isfinite(v)))
      throw EngineError("screen safe insets must be finite and not negative, got " +
                        std::to_string(v));
  insets_ = insets;
}

}  // namespace sw

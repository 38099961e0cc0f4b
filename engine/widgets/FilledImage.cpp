/*
 * Limits the fill fraction to 0..1 and cuts a rect down to it from the right or the top.
 */
#include "engine/widgets/FilledImage.h"

#include <algorithm>
#include <cmath>

namespace sw {

float FilledImage::Fill() const {
  // NaN needs its own test because `std::clamp` would return it unchanged.
  return std::isnan(fillAmount) ? 0.0f : std::clamp(fillAmount, 0.0f, 1.0f);
}

Rect FilledImage::FilledRect(const Rect& full) const {
  Rect r = full;
  const Vec2 size = full.Size();
  if (fillMethod == FillMethod::Horizontal) r.max.x = full.min.x + size.x * Fill();
  if (fillMethod == FillMethod::Vertical) r.max.y = full.min.y + size.y * Fill();
  return r;
}

}  // namespace sw

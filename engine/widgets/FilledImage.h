#pragma once

#include <cstdint>

#include "engine/widgets/Image.h"
#include "engine/widgets/Rect.h"

namespace sw {

enum class FillMethod : uint8_t {
  Horizontal,  // fills from the left edge
  Vertical,    // fills from the bottom edge
  Radial,      // sweeps clockwise from the top
};

/// An image drawn only in part, such as a progress or cooldown bar. It still
/// catches touches over its whole rect.
class FilledImage : public Image {
 public:
  /// The drawn part, 0 (none) to 1 (all); values outside are drawn clamped.
  float fillAmount = 1;
  FillMethod fillMethod = FillMethod::Horizontal;

  /// `fillAmount` clamped to 0..1 (0 for NaN).
  float Fill() const;
  /// The drawn part of `full` for the horizontal and vertical methods; `full` for radial.
  Rect FilledRect(const Rect& full) const;
};

}  // namespace sw

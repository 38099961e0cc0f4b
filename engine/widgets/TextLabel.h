#pragma once

#include <cstdint>
#include <string>

#include "engine/widgets/Graphic.h"

namespace sw {

enum class TextAlignment : uint8_t { Left, Center, Right };

/// A line of text drawn in its widget rect, in `color`.
class TextLabel : public Graphic {
 public:
  std::string text;
  /// Glyph height, canvas units.
  float fontSize = 24;
  /// Where the line sits across its rect; it is always centred from bottom to top.
  TextAlignment alignment = TextAlignment::Center;
};

}  // namespace sw

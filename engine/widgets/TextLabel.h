#pragma once

#include <string>

#include "engine/widgets/Graphic.h"

namespace sw {

/// A line of text drawn in its widget rect, in `color`.
class TextLabel : public Graphic {
 public:
  std::string text;
  /// Glyph height, canvas units.
  float fontSize = 24;
};

}  // namespace sw

#pragma once

#include <cstdint>
#include <string>

#include "engine/widgets/Graphic.h"

namespace sw {

enum class TextAlignment : uint8_t { Left, Center, Right };

/// Text drawn in its widget rect, in `color`: one line, or with `wrap` as many
/// as it takes to fit the rect's width (TextWrap.h), stacked as a block
/// centred from bottom to top.
class TextLabel : public Graphic {
 public:
  std::string text;
  /// Glyph height, canvas units.
  float fontSize = 24;
  /// Where the line sits across its rect; it is always centred from bottom to top.
  TextAlignment alignment = TextAlignment::Center;
  /// Whether the text breaks into lines at '\n' and where it would overflow the rect's width.
  bool wrap = false;

  /// Distance between the baselines of wrapped lines, as a multiple of `fontSize`.
  static constexpr float kLineSpacing = 1.2f;
};

}  // namespace sw

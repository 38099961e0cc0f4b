#pragma once

#include "engine/math/Vec2.h"

namespace sw {

/// An axis-aligned rectangle, y up: pixels from the screen's lower-left corner,
/// or canvas units from the canvas's.
struct Rect {
  Vec2 min, max;

  constexpr Vec2 Size() const { return max - min; }
  constexpr Vec2 Center() const { return (min + max) * 0.5f; }
  /// Half-open, so two rects that share an edge never both contain a point on it.
  constexpr bool Contains(Vec2 p) const {
    return p.x >= min.x && p.x < max.x && p.y >= min.y && p.y < max.y;
  }
  constexpr Rect Scaled(float s) const { return {min * s, max * s}; }
  constexpr bool operator==(const Rect&) const = default;
};

}  // namespace sw

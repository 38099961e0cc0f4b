#pragma once

#include <algorithm>

#include "engine/math/Vec3.h"

namespace sw {

/// An axis-aligned box in world space. Closed: a box includes its faces, so
/// boxes that only touch overlap, and a box of zero size still holds its point.
struct Aabb {
  Vec3 min;
  Vec3 max;

  constexpr Vec3 Center() const { return (min + max) * 0.5f; }
  constexpr Vec3 Size() const { return max - min; }

  constexpr bool Contains(Vec3 p) const {
    return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y && p.z >= min.z &&
           p.z <= max.z;
  }
  constexpr bool Overlaps(const Aabb& o) const {
    return min.x <= o.max.x && o.min.x <= max.x && min.y <= o.max.y && o.min.y <= max.y &&
           min.z <= o.max.z && o.min.z <= max.z;
  }
  /// The point of the box nearest to `p`: `p` itself when inside.
  constexpr Vec3 ClosestPoint(Vec3 p) const {
    return {std::clamp(p.x, min.x, max.x), std::clamp(p.y, min.y, max.y),
            std::clamp(p.z, min.z, max.z)};
  }
};

}  // namespace sw

#pragma once

namespace starward {

/// The mega bomb's upgrade row: one per level of "MegaBomb".
struct MegaBombData {
  float radius = 0;  // reach of the blast, world units
  float damage = 0;  // damage dealt to each enemy collider in reach
};

}  // namespace starward

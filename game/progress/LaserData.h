#pragma once

namespace starward {

/// The laser's upgrade row: one per level of "Laser".
struct LaserData {
  float laserDuration = 0;  // seconds the beam holds at full size
};

}  // namespace starward

#pragma once

// Where coins fly: settings only, read by every CoinMovement.

#include "engine/core/Component.h"

namespace starward {

class Magnet : public sw::Component {
 public:
  /// Per physics step a coin in range covers magnetPower × the step length (s)
  /// of its remaining way here; 1 / step or more: all of it. Editor range 0 to 5.
  float magnetPower = 0;
  /// Distance within which coins are drawn, world units; the edge counts as inside.
  float magnetRange = 2;
};

}  // namespace starward
